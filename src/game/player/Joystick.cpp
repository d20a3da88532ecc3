#include "game/player/Joystick.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
enum Direction { kLeft, kRight, kUp, kDown, kNone };
}

void Joystick::Zero() {
    inputVector = {};
}

float Joystick::Horizontal() const {
    return inputVector.x != 0 ? inputVector.x : Input::GetAxisRaw("Horizontal");
}

float Joystick::Vertical() const {
    return inputVector.z != 0 ? inputVector.z : Input::GetAxisRaw("Vertical");
}

void Joystick::LeftClick() {
    Light(kLeft);
}
void Joystick::RightClick() {
    Light(kRight);
}
void Joystick::UpClick() {
    Light(kUp);
}
void Joystick::DownClick() {
    Light(kDown);
}
void Joystick::UnClickAll() {
    Light(kNone);
}

void Joystick::Light(int direction) {
    // Read at every use, so a changed layout applies from the next press; the other set is left alone.
    const bool normal = Settings::GetString("Buttons") == "00";
    GameObject* set[4] = {
        normal ? LeftClickJoystick : BigLeftClickJoystick,
        normal ? RightClickJoystick : BigRightClickJoystick,
        normal ? UpClickJoystick : BigUpClickJoystick,
        normal ? DownClickJoystick : BigDownClickJoystick,
    };
    for (int d = 0; d < 4; ++d)
        if (set[d]) set[d]->SetActive(d == direction);
}

}  // namespace mirello
