#pragma once

namespace mirello {

class Button;
class GameObject;
class Joystick;
class Pause;
class Selectable;

struct BattleControls {
    GameObject* root = nullptr;
    // Full-screen holder of the joystick, the part of the controls the big layout shifts.
    GameObject* stickSide = nullptr;
    Joystick* joystick = nullptr;
    Pause* pause = nullptr;
    Button* pauseButton = nullptr;
    Button* menuButton = nullptr;
    // The two fire buttons: while one is not interactable its presses do nothing.
    Selectable* fire = nullptr;
    Selectable* fireTillEnd = nullptr;
};

// The battle screen's on-screen controls: the joystick (tagged "Joystick") at the bottom left,
// the two fire buttons at the bottom right, both in their normal and big looks, and the pause and
// menu buttons at the top right with the pause picture over the field.
BattleControls BuildBattleControls();

}  // namespace mirello
