/*
 * Turns a touch point into a direction held in inputVector, with x across and z up, and moves the
 * stick's knob to match. Horizontal and Vertical hand that direction out, falling back to the raw
 * input axes. Apart from this, the click methods light one of four direction pictures through
 * Light.
 */
#include "game/player/Joystick.hpp"

#include <cmath>

#include "base/StoredKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
namespace {
// The order must match the set array in Light. kNone is 4, which equals no index there, so it
// switches all four off.
enum Direction { kLeft, kRight, kUp, kDown, kNone };
}

namespace {
RectTransform* RectOf(Image* image) { return image->gameObject()->GetComponent<RectTransform>(); }
}  // namespace

void Joystick::Zero() {
    inputVector = {};
    RectOf(joystickIMg)->anchoredPosition = {0, 0};
}

void Joystick::UpdateInput(Vec2 screenPoint) {
    RectTransform* bg = RectOf(bgImg);
    Vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(bg, screenPoint, &local)) return;
    // A rect without width falls back to sizeDelta; if that gives a zero side too, the last input
    // stays as it was.
    Vec2 size = bg->rect().width > 0 ? Vec2{bg->rect().width, bg->rect().height} : bg->sizeDelta;
    if (size.x == 0 || size.y == 0) return;
    float x = local.x / size.x, y = local.y / size.y;
    // For a width of 200, a local x of 50 gives 0.25, doubled to 0.5; the knob then moves 0.5 *
    // 200 / 3, about 33.
    inputVector = {2 * x, 0, 2 * y};
    float length = std::sqrt(inputVector.x * inputVector.x + inputVector.z * inputVector.z);
    // Longer vectors are cut to length 1 with their direction kept; shorter ones stay
    // proportional.
    if (length > 1) inputVector = {inputVector.x / length, 0, inputVector.z / length};
    RectOf(joystickIMg)->anchoredPosition = {inputVector.x * size.x / 3, inputVector.z * size.y / 3};
}

// Each axis falls back separately, so a purely sideways stick still lets the "Vertical" axis
// through.
float Joystick::Horizontal() const { return inputVector.x != 0 ? inputVector.x : Input::GetAxisRaw("Horizontal"); }

float Joystick::Vertical() const { return inputVector.z != 0 ? inputVector.z : Input::GetAxisRaw("Vertical"); }

void Joystick::LeftClick() { Light(kLeft); }
void Joystick::RightClick() { Light(kRight); }
void Joystick::UpClick() { Light(kUp); }
void Joystick::DownClick() { Light(kDown); }
void Joystick::UnClickAll() { Light(kNone); }

void Joystick::Light(int direction) {
    // Read at every use, so a changed layout applies from the next press; the other set is left alone.
    const bool normal = Settings::GetString(keys::kButtons) == "00";
    GameObject* set[4] = {
        normal ? LeftClickJoystick : BigLeftClickJoystick,
        normal ? RightClickJoystick : BigRightClickJoystick,
        normal ? UpClickJoystick : BigUpClickJoystick,
        normal ? DownClickJoystick : BigDownClickJoystick,
    };
    for (int d = 0; d < 4; ++d) set[d]->SetActive(d == direction);
}

}  // namespace mirello
