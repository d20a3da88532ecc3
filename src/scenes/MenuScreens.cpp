#include "scenes/MenuScreens.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BattleControls.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
// Stand-in until the menus are built: a captioned, full-screen panel.
GameObject* Panel(GameObject* parent, const std::string& name, const std::string& caption) {
    GameObject* panel = GameObject::Create(name, parent);
    panel->AddComponent<RectTransform>()->Stretch();
    if (!caption.empty()) {
        GameObject* label = GameObject::Create("Caption", panel);
        label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {900, 120});
        label->AddComponent<Text>(caption, 56);
    }
    panel->SetActive(false);
    return panel;
}
}  // namespace

MenuScreens BuildMenuScreens(const BattleControls& controls) {
    MenuScreens screens;
    GameObject* root = GameObject::Create("Menus");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 20;
    root->AddComponent<RectTransform>()->Stretch();

    screens.menuBackground = Panel(root, "Menu Background", "");
    screens.menuBackground->AddComponent<Image>("")->color = {12, 14, 20, 255};
    screens.menuWordUI = Panel(root, "World Choice", "CLASSIC");
    screens.menuChangeLevel = Panel(root, "Level Choice", "");
    screens.ButtonsForPeople = Panel(root, "Level Chooser", "Level 1");

    auto* menu = GameObject::Create("In-game Menu")->AddComponent<MenuNavigate>();
    menu->scriptPause = controls.pause;
    menu->scriptJoystick = controls.joystick;
    menu->PauseButton = controls.pauseButton;
    screens.navigate = menu;
    return screens;
}

}  // namespace mirello
