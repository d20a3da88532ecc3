#include "scenes/BattleControls.hpp"

#include <string>

#include "base/Tags.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerInput.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
namespace {
// A square picture placed by its centre from a corner of the parent.
Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 centre,
               float side) {
    auto* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, {side, side}, centre);
    return o->AddComponent<Image>(sprite);
}

// A look shown over a control: it never takes the pointer from the control under it.
GameObject* Overlay(GameObject* parent, const std::string& name, const std::string& sprite, float side) {
    Image* image = Picture(parent, name, sprite, {0.5f, 0.5f}, {0, 0}, side);
    image->raycastTarget = false;
    image->gameObject()->SetActive(false);
    return image->gameObject();
}
}  // namespace

// A square button from the top-right corner, with its pressed look as a hidden child (and the big
// layout's look beside it).
Button* CornerButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 centre,
                     GameObject** pressed, GameObject** bigPressed) {
    Image* image = Picture(parent, name, sprite, {1, 1}, centre, 72);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->targetGraphic = image;
    button->navigation = Selectable::Navigation::None;  // P, Escape and the menu reach them
    if (pressed) *pressed = Overlay(image->gameObject(), "Pressed", sprite + "_pressed", 72);
    if (bigPressed) *bigPressed = Overlay(image->gameObject(), "Big Pressed", sprite + "_pressed", 96);
    return button;
}
namespace {
// The joystick: 4 art pixels to a canvas unit, so the 48-pixel stick is 192 units across.
Joystick* BuildStick(GameObject* stickSide) {
    constexpr float kStick = 192, kBigStick = 256;
    Image* bg = Picture(stickSide, "Joystick", "joystick", {0, 0}, {180, 150}, kStick);
    bg->gameObject()->SetTag(tags::kJoystick);
    auto* joystick = bg->gameObject()->AddComponent<Joystick>();
    GameObject* lit[2][4];
    const char* facings[4] = {"left", "right", "up", "down"};
    for (int d = 0; d < 4; ++d) {
        lit[0][d] = Overlay(bg->gameObject(), std::string("Lit ") + facings[d],
                            std::string("joystick_lit_") + facings[d], kStick);
        lit[1][d] = Overlay(bg->gameObject(), std::string("Big Lit ") + facings[d],
                            std::string("joystick_lit_big_") + facings[d], kBigStick);
    }
    Image* knob = Picture(bg->gameObject(), "Joystick Knob", "joystick_knob", {0.5f, 0.5f}, {0, 0}, 96);
    knob->raycastTarget = false;
    joystick->Wire({.bgImg = bg,
                    .joystickIMg = knob,
                    .LeftClickJoystick = lit[0][0],
                    .RightClickJoystick = lit[0][1],
                    .UpClickJoystick = lit[0][2],
                    .DownClickJoystick = lit[0][3],
                    .BigLeftClickJoystick = lit[1][0],
                    .BigRightClickJoystick = lit[1][1],
                    .BigUpClickJoystick = lit[1][2],
                    .BigDownClickJoystick = lit[1][3]});
    return joystick;
}

// The fire buttons: pressing shows the pressed look and fires, letting go hides the look.
void BuildFireButtons(GameObject* root, BattleControls& controls) {
    auto* input = root->AddComponent<PlayerInput>();
    struct Fire {
        const char* name;
        const char* sprite;
        Vec2 centre;
        float side;
    } fires[2] = {{"Fire Button 1", "fire_a", {-72, 100}, 128}, {"Fire Button 2", "fire_b", {-187, 385}, 112}};
    // Placed so that both layouts' moves keep the buttons on screen, clear of each other, of the
    // side panel and of the shifted field at 4:3, 16:9 and 2:1.
    GameObject* pressed[2][2];
    for (int k = 0; k < 2; ++k) {
        Image* button = Picture(root, fires[k].name, fires[k].sprite, {1, 0}, fires[k].centre, fires[k].side);
        if (k == 0) {
            // A tall touch area around the round button; the big layout makes it square.
            button->gameObject()->GetComponent<RectTransform>()->sizeDelta = {fires[k].side, fires[k].side + 200};
            button->preserveAspect = true;
        }
        pressed[k][0] =
            Overlay(button->gameObject(), "Pressed", std::string(fires[k].sprite) + "_pressed", fires[k].side);
        pressed[k][1] = Overlay(button->gameObject(), "Big Pressed", std::string(fires[k].sprite) + "_big_pressed",
                                fires[k].side * 1.5f);
        auto* control = button->gameObject()->AddComponent<Selectable>();
        control->transition = Selectable::Transition::None;
        control->navigation = Selectable::Navigation::None;  // the arrow keys drive the tank
        (k == 0 ? controls.fire : controls.fireTillEnd) = control;
        auto* trigger = button->gameObject()->AddComponent<EventTrigger>();
        if (k == 0) {
            trigger->onPointerDown.Subscribe([input, control](PointerEventData&) {
                if (control->IsInteractable()) input->PressButton("Fire1");
            });
            trigger->onPointerUp.Subscribe([input](PointerEventData&) { input->UnClickFire1(); });
        } else {
            trigger->onPointerDown.Subscribe([input, control](PointerEventData&) {
                if (control->IsInteractable()) input->PressButton("Fire2");
            });
            trigger->onPointerUp.Subscribe([input](PointerEventData&) { input->UnClick(); });
        }
    }
    input->Wire({.ButtonFireClicked = pressed[0][0],
                 .ButtonFireClicked2 = pressed[1][0],
                 .BigButtonFireClicked = pressed[0][1],
                 .BigButtonFireClicked2 = pressed[1][1]});
}

// Pause: the button, its pressed looks, the picture over the field and the pause sound; beside it
// the menu button.
void BuildPauseAndMenuButtons(GameObject* root, BattleControls& controls) {
    auto* pause = root->AddComponent<Pause>();
    GameObject* pausePressed = nullptr;
    GameObject* pauseBigPressed = nullptr;
    controls.pauseButton =
        CornerButton(root, "PauseButton", "button_pause", {-60, -60}, &pausePressed, &pauseBigPressed);
    controls.pauseButton->onClick.Subscribe([pause] { pause->ButtonClicked(); });
    GameObject* menuPressed = nullptr;
    GameObject* menuBigPressed = nullptr;
    controls.menuButton = CornerButton(root, "MenuButton", "button_menu", {-150, -60}, &menuPressed, &menuBigPressed);
    Image* picture = Picture(root, "Pause Picture", "pause", {0.5f, 0.5f}, {0, 0}, 1);
    picture->gameObject()->GetComponent<RectTransform>()->sizeDelta = {320, 112};
    picture->raycastTarget = false;
    picture->gameObject()->SetActive(false);
    auto* sound = GameObject::Create("Sound - Pause", root)->AddComponent<AudioSource>();
    sound->SetClip(AudioClip::Load("Sounds/pause"));
    pause->Wire({.soundPause = sound,
                 .pauseSprite = picture->gameObject(),
                 .pauseButtonClicked = pausePressed,
                 .BigPauseButtonClicked = pauseBigPressed});
    controls.pause = pause;
}
}  // namespace

BattleControls BuildBattleControls() {
    BattleControls controls;
    GameObject* root = GameObject::Create("Battle Controls");
    controls.root = root;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = 10;
    // Sized so the reference screen fits inside the window: on a 4:3 or a portrait screen by its
    // width (the margins beside the field shrink with it), on a wider one by its height, so the
    // corner controls neither grow off the top nor meet each other.
    canvas->fitInside = true;
    root->AddComponent<RectTransform>()->Stretch();

    // The stick's side of the screen: the big layout moves it left, out of the shifted field's way.
    GameObject* stickSide = GameObject::Create("Stick Side", root);
    stickSide->AddComponent<RectTransform>()->Stretch();
    controls.stickSide = stickSide;
    controls.joystick = BuildStick(stickSide);
    BuildFireButtons(root, controls);
    BuildPauseAndMenuButtons(root, controls);
    return controls;
}

}  // namespace mirello
