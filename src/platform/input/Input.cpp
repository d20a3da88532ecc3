#include "platform/input/Input.hpp"

#include <algorithm>
#include <array>

namespace mirello {
namespace {
struct KeyState {
    bool held = false, down = false, up = false;
};
struct InputState {
    std::unordered_map<std::string, KeyState> keys;
    std::vector<std::pair<std::string, bool>> queuedKeys;
    std::vector<Input::PointerEvent> queuedPointer, framePointer;
    Vec2 pointer{};
    bool pointerHeld = false;
    bool suppressed = false;  // after a reset, everything reads released for the rest of the frame
};
InputState& S() {
    static InputState s;
    return s;
}
constexpr std::array<std::string_view, 52> kKeys = {
    "Space", "LeftCtrl", "RightCtrl", "LeftShift", "RightShift", "Return", "Escape", "Backspace", "Tab",
    "Left", "Right", "Up", "Down", "F11", "Alt", "P",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "GamepadBack"};
bool Held(std::string_view k) {
    if (S().suppressed) return false;
    auto it = S().keys.find(std::string(k));
    return it != S().keys.end() && it->second.held;
}
}  // namespace

bool Input::IsKnownKey(std::string_view key) {
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end() || key.rfind("Gamepad", 0) == 0;
}

bool Input::GetKey(std::string_view key) { return Held(key); }
bool Input::GetKeyDown(std::string_view key) {
    if (S().suppressed) return false;
    auto it = S().keys.find(std::string(key));
    return it != S().keys.end() && it->second.down;
}
bool Input::GetKeyUp(std::string_view key) {
    if (S().suppressed) return false;
    auto it = S().keys.find(std::string(key));
    return it != S().keys.end() && it->second.up;
}

float Input::GetAxisRaw(std::string_view axis) {
    float v = 0;
    if (axis == "Horizontal") {
        if (Held("Right") || Held("D")) v += 1;
        if (Held("Left") || Held("A")) v -= 1;
    } else if (axis == "Vertical") {
        if (Held("Up") || Held("W")) v += 1;
        if (Held("Down") || Held("S")) v -= 1;
    }
    return v;
}

void Input::ResetInputAxes() { S().suppressed = true; }

Vec2 Input::pointerPosition() { return S().pointer; }
bool Input::pointerHeld() { return S().pointerHeld; }

void Input::QueueKey(std::string key, bool down) { S().queuedKeys.emplace_back(std::move(key), down); }
void Input::QueuePointer(Vec2 screen, int phase) { S().queuedPointer.push_back({screen, phase}); }

void Input::BeginFrame() {
    auto& s = S();
    s.suppressed = false;
    for (auto& [name, k] : s.keys) k.down = k.up = false;
    for (auto& [name, down] : s.queuedKeys) {
        auto& k = s.keys[name];
        if (down && !k.held) k.down = true;
        if (!down && k.held) k.up = true;
        k.held = down;
    }
    s.queuedKeys.clear();
    s.framePointer.swap(s.queuedPointer);
    s.queuedPointer.clear();
    for (auto& e : s.framePointer) {
        s.pointer = e.position;
        if (e.phase == 0) s.pointerHeld = true;
        if (e.phase == 2) s.pointerHeld = false;
    }
}

void Input::Reset() { S() = InputState{}; }

const std::vector<Input::PointerEvent>& Input::pointerEvents() { return S().framePointer; }

}  // namespace mirello
