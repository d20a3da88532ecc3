/*
 * Builds a menu button from a stretchable plate image and a Button that swaps the image's sprite
 * while pressed.
 */
#include "scenes/ButtonPlate.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace mirello {

Button* AddButtonPlate(GameObject* o) {
    auto* image = o->AddComponent<Image>("button");
    image->type = ImageType::Sliced;
    image->border = {3, 3, 3, 3};
    image->borderScale = 3;
    auto* button = o->AddComponent<Button>();
    button->transition = Selectable::Transition::SpriteSwap;
    // The sprite swap acts on this image.
    button->targetGraphic = image;
    button->pressedSprite = "button_pressed";
    return button;
}

}  // namespace mirello
