/*
 * Turns queued device and script events into one steady picture of keys, stick, pointer and
 * dropped files per frame. The Queue calls and PollGamepads leave their events in the running
 * engine's InputState; BeginFrame empties those queues, tells the watchers and sets the held, down
 * and up flags that the Get calls then read. Whatever is queued after BeginFrame therefore shows a
 * frame later. Suppression, capture and the spent and swallowed flags hide keys from the game
 * without losing track of which are held.
 */
#include "platform/input/Input.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/core/EngineServices.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/InputState.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/storage/DesktopConfig.hpp"

namespace mirello {
namespace {
// Pads SDL does not know yet: the game's data and the player's config folder may each bring a
// gamecontrollerdb.txt of mappings.
void LoadControllerMappings() {
    std::vector<std::filesystem::path> files;
    if (auto shipped = Assets().Locate("gamecontrollerdb", {".txt"})) files.push_back(*shipped);
    files.push_back(DesktopConfig::DefaultFolder() / "gamecontrollerdb.txt");
    for (const auto& file : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
        if (added < 0)
            Log::Warning("controller mappings in " + file.string() + " cannot be read: " + SDL_GetError());
        else
            Log::Debug(std::to_string(added) + " controller mappings from " + file.string());
    }
}

InputState& S() { return EngineServices::Current().input(); }
constexpr std::array<std::string_view, 52> kKeys = {
    "Space", "LeftCtrl", "RightCtrl", "LeftShift", "RightShift", "Return", "Escape",     "Backspace", "Tab",
    "Left",  "Right",    "Up",        "Down",      "F11",        "Alt",    "P",          "A",         "B",
    "C",     "D",        "E",         "F",         "G",          "H",      "I",          "J",         "K",
    "L",     "M",        "N",         "O",         "Q",          "R",      "S",          "T",         "U",
    "V",     "W",        "X",         "Y",         "Z",          "0",      "1",          "2",         "3",
    "4",     "5",        "6",         "7",         "8",          "9",      "GamepadBack"};
// The pad's buttons, read as keys of these names.
constexpr std::pair<SDL_GameControllerButton, std::string_view> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "GamepadA"},
    {SDL_CONTROLLER_BUTTON_B, "GamepadB"},
    {SDL_CONTROLLER_BUTTON_X, "GamepadX"},
    {SDL_CONTROLLER_BUTTON_Y, "GamepadY"},
    {SDL_CONTROLLER_BUTTON_BACK, "GamepadBack"},
    {SDL_CONTROLLER_BUTTON_START, "GamepadStart"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "GamepadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "GamepadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "GamepadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "GamepadRight"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "GamepadLeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "GamepadRightShoulder"},
};
// The mouse's right button, read as a key; the pointer's position says where it is.
constexpr std::string_view kMouseRight = "MouseRight";

float Clamp(float v) { return std::max(-1.0f, std::min(1.0f, v)); }

// Keyed by instance id, which stays with a pad while it is connected, unlike its device index.
// Static, so Reset leaves the pads open.
std::map<SDL_JoystickID, SDL_GameController*>& OpenGamepads() {
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}
// What the game reads: nothing while captured or after a reset.
bool Blind() { return S().suppressed || S().captured; }
// A key has to pass both the global test (Blind) and its own flags, so one taken by a panel or
// pressed during a capture stays hidden after the capture ends.
bool Held(std::string_view k) {
    if (Blind()) return false;
    auto it = S().keys.find(k);
    return it != S().keys.end() && it->second.held && !it->second.spent && !it->second.swallowed;
}
}  // namespace

bool Input::IsKnownKey(std::string_view key) {
    return key == kMouseRight || std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end() ||
           std::any_of(std::begin(kButtons), std::end(kButtons), [key](const auto& b) { return b.second == key; });
}

bool Input::GetKey(std::string_view key) { return Held(key); }
bool Input::GetKeyDown(std::string_view key) {
    if (Blind()) return false;
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.down && !it->second.spent && !it->second.swallowed;
}
bool Input::anyKeyDown() { return S().anyDown && !Blind(); }

bool Input::GetKeyUp(std::string_view key) {
    if (Blind()) return false;
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.up && !it->second.spent;
}

float Input::GetAxisRaw(std::string_view axis) {
    if (Blind()) return 0;
    float v = 0, stick = 0;
    if (axis == "Horizontal") {
        if (Held("Right") || Held("D") || Held("GamepadRight")) v += 1;
        if (Held("Left") || Held("A") || Held("GamepadLeft")) v -= 1;
        stick = S().stick.x;
    } else if (axis == "Vertical") {
        if (Held("Up") || Held("W") || Held("GamepadUp")) v += 1;
        if (Held("Down") || Held("S") || Held("GamepadDown")) v -= 1;
        stick = S().stick.y;
    }
    // Keys and stick add up before the clamp: Right held with the stick at 0.5 makes 1.5 and reads
    // 1, Left with the same stick reads -0.5. A stick at exactly 0.2 is still ignored.
    if (std::abs(stick) > kStickDeadZone) v += stick;
    return Clamp(v);
}

void Input::ResetInputAxes() { S().suppressed = true; }

// Clears the press but not held, and anyKeyDown still reports it. A later HoldPressedUntilReleased
// skips the key, because it goes by down.
void Input::UseKeyDown(std::string_view key) {
    auto it = S().keys.find(key);
    if (it != S().keys.end()) it->second.down = false;
}

void Input::HoldPressedUntilReleased() {
    for (auto& [name, k] : S().keys)
        if (k.down) k.spent = true;
}

// Works at once on the key and axis reads, but keys are marked as swallowed in BeginFrame alone. A
// key held since before the capture thus reads held again afterwards if it was never let go.
void Input::Capture(bool captured) { S().captured = captured; }
bool Input::captured() { return S().captured; }
bool Input::CapturedKeyDown(std::string_view key) {
    if (!S().captured) return false;
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.down;
}

Vec2 Input::pointerPosition() { return S().pointer; }
bool Input::pointerHeld() { return S().pointerHeld; }

void Input::QueueKey(std::string key, bool down) { S().queuedKeys.emplace_back(std::move(key), down); }
void Input::QueuePointer(Vec2 screen, int phase, int pointerId) {
    S().queuedPointer.push_back({screen, phase, pointerId});
}

void Input::Vibrate(int milliseconds) {
    for (auto& [id, pad] : OpenGamepads())
        SDL_GameControllerRumble(pad, 0xC000, 0xC000, static_cast<Uint32>(std::max(0, milliseconds)));
}

void Input::QueueStick(Vec2 leftStick) {
    S().queuedStick = {Clamp(leftStick.x), Clamp(leftStick.y)};
    S().stickQueued = true;
}

void Input::PollGamepads() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // headless tests and runs without a device
    // The controller subsystem starts on the first poll with a video device. The mappings must be
    // in before the scan below, or SDL_IsGameController would miss the pads they describe. A
    // failed start is tried again at the next call.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        LoadControllerMappings();
    }
    auto& open = OpenGamepads();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (!open.count(id))
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) open[id] = c;
    }
    std::map<std::string, bool> down;
    Vec2 stick{};
    for (auto it = open.begin(); it != open.end();) {
        if (!SDL_GameControllerGetAttached(it->second)) {  // unplugged
            SDL_GameControllerClose(it->second);
            it = open.erase(it);
            continue;
        }
        // Pads are merged: a button is down when any pad holds it, and each stick axis takes the
        // pad that pushes it furthest, so (0.3, 0) and (-0.8, 0.1) give (-0.8, 0.1).
        for (auto& [button, name] : kButtons) {
            bool& isDown = down[std::string(name)];
            isDown = isDown || SDL_GameControllerGetButton(it->second, button);
        }
        // SDL counts down as positive, hence the minus on y. An axis can reach -32768, slightly
        // past -1 after the division, which QueueStick clamps.
        float x = SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        float y = -SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        if (std::abs(x) > std::abs(stick.x)) stick.x = x;
        if (std::abs(y) > std::abs(stick.y)) stick.y = y;
        ++it;
    }
    // Only differences from the held state of the last BeginFrame are queued, so a button kept
    // down sends one press.
    for (auto& [name, isDown] : down) {
        auto k = S().keys.find(name);
        bool held = k != S().keys.end() && k->second.held;
        if (held != isDown) QueueKey(name, isDown);
    }
    if (!open.empty() || S().stick.x != 0 || S().stick.y != 0) QueueStick(stick);
}

void Input::BeginFrame() {
    auto& s = S();
    s.suppressed = false;
    // Last frame's flags go before the queue is applied. A spent key released in frame 5 still has
    // held set at this point and loses spent only in frame 6, so GetKeyUp hides its release as
    // well.
    for (auto& [name, k] : s.keys) {
        k.down = k.up = false;
        if (!k.held) k.spent = false;  // let go last frame
    }
    s.anyDown = false;
    for (auto& [name, down] : s.queuedKeys) {
        for (auto& watch : keyWatchers) watch(name, down);
        auto& k = s.keys[name];
        // A repeated down for a held key changes nothing, so the keyboard's auto-repeat makes no
        // new press. A tap queued whole leaves down and up both set and held false: GetKeyDown
        // sees it though GetKey does not.
        if (down && !k.held) {
            k.down = true;
            k.swallowed = s.captured;
            s.anyDown = s.anyDown || !s.captured;
        }
        if (!down && k.held) {
            k.up = !k.swallowed && !s.captured;
            k.swallowed = false;
        }
        k.held = down;
    }
    s.queuedKeys.clear();
    if (s.stickQueued) {
        for (auto& watch : stickWatchers) watch(s.queuedStick);
        s.stick = s.queuedStick;
        s.stickQueued = false;
    }
    // The swap hands over this frame's events and reuses last frame's buffer for the next queue;
    // without the clear, old events would come back.
    s.framePointer.swap(s.queuedPointer);
    s.queuedPointer.clear();
    s.frameDrops.swap(s.queuedDrops);
    s.queuedDrops.clear();
    for (auto& e : s.framePointer) {
        for (auto& watch : pointerWatchers) watch(e);
        if (e.pointerId != 0) continue;  // the mouse's own position and button
        s.pointer = e.position;
        if (e.phase == 0) s.pointerHeld = true;
        if (e.phase == 2) s.pointerHeld = false;
    }
}

// Capture and unread queues go too; the watchers and open pads stay. A pad button still down then
// differs from the empty state, so the next poll queues it as a new press.
void Input::Reset() { S() = InputState{}; }

const std::vector<Input::PointerEvent>& Input::pointerEvents() { return S().framePointer; }

void Input::QueueDroppedFile(std::string path) { S().queuedDrops.push_back(std::move(path)); }
const std::vector<std::string>& Input::droppedFiles() { return S().frameDrops; }

}  // namespace mirello
