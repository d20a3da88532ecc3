/*
 * Turns SDL's events into the game's own input and into calls of the window and app hooks. Pump
 * drains the SDL queue and sorts each event to a Take method; keys and pointers go on to Input,
 * while focus, pause, resize and quit go to the callbacks. Mouse motion is held back in a Move
 * that Pump shares with the finger and button handlers, which flush it before queuing their own
 * pointer events. The Queue methods push made-up events into the same SDL queue, so they take
 * effect at a later Pump and along the same path as real ones.
 */
#include "platform/input/EventPump.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"

namespace mirello {

// The game's name for a physical key, or an empty string for a key it has no name for, which
// TakeKey then drops. Several keys may share a name, such as both Enter keys or both Alt keys, and
// the game can't tell them apart.
std::string KeyName(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_LCTRL: return "LeftCtrl";
        case SDL_SCANCODE_RCTRL: return "RightCtrl";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return "Return";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_AC_BACK: return "Escape";  // a phone's back key
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_F11: return "F11";
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return "Alt";
        default: break;
    }
    // Letters and digits by their place on the keyboard, so WASD stays WASD on any layout.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    // SDL places 0 after 9, so it falls outside the 1 to 9 range above, where '1' + offset would
    // give the wrong character.
    if (scancode == SDL_SCANCODE_0) return "0";
    return {};
}

// Searches KeyName backwards, so the two can't drift apart when a key is added. Where keys share a
// name the lowest scancode wins: "Return" gives the main Enter key, "Escape" the Escape key and
// "Alt" the left Alt. "MouseRight" is no keyboard key and gives SDL_SCANCODE_UNKNOWN.
int ScancodeOf(const std::string& key) {
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
        if (KeyName(sc) == key) return sc;
    return SDL_SCANCODE_UNKNOWN;
}

// Gives a finger the lowest free number from 1 and keeps it until the finger lifts. With fingers
// on 1 and 2, lifting the first frees 1, and the next finger down gets 1 while the other stays 2.
// A finger not seen before is added even when it is lifting, so there is an entry to erase.
int EventPump::TouchPointerId(int64_t finger, bool lifted) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == finger; });
    int id;
    if (it != fingers_.end()) {
        id = it->second;
    } else {
        id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
        it = fingers_.insert(fingers_.end(), {finger, id});
    }
    if (lifted) fingers_.erase(it);
    return id;
}

// Keys queued by QueueKeyEvent carry this in a field SDL leaves at 0.
constexpr Uint32 kQueuedKeyMark = 0x4d4b4559;

namespace {
void Notify(const std::vector<std::function<void(bool)>>& hooks, bool value) {
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i](value);
}
}  // namespace

// Queues the held mouse position, if there is one, as a move. The second argument is the phase of
// the pointer: 0 is a press, 1 a move and 2 a release.
void EventPump::Move::Flush() {
    if (pending) Input::QueuePointer(at, 1);
    pending = false;
}

void EventPump::Pump() {
    SDL_Event e;
    Move move;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: TakeKey(e); break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events under this id. The finger events
                // already cover them, so taking both would count each touch twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Only the last position of a burst matters to the game.
                move.pending = true;
                move.at = {e.motion.x * pointScale.x, e.motion.y * pointScale.y};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: TakeFinger(e, move); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: TakeMouseButton(e, move); break;
            case SDL_WINDOWEVENT: TakeWindowEvent(e); break;
            default: TakeAppEvent(e); break;
        }
    }
    // A burst that ends without a button or finger event has its last position still held here;
    // without this flush it would be lost with the local Move.
    move.Flush();
}

void EventPump::TakeKey(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Scancode sc = e.key.keysym.scancode;
    // Repeats are left out, or holding the keys would flip the window back and forth. F11 goes on
    // to the game as well.
    if (down && !e.key.repeat &&
        (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
        if (onToggleFullscreen) onToggleFullscreen();
        if (sc == SDL_SCANCODE_RETURN) return;  // Alt+Enter is the window's, not the game's
    }
    // The game sees one press and one release however long a key is held.
    if (e.key.repeat) return;
    std::string name = KeyName(sc);
    // A script speaks the game's keys already: only a real keyboard's are remapped.
    if (auto remapped = keyRemap.find(name); remapped != keyRemap.end() && e.key.keysym.unused != kQueuedKeyMark)
        name = remapped->second;
    if (!name.empty()) Input::QueueKey(std::move(name), down);
}

void EventPump::TakeFinger(const SDL_Event& e, Move& move) {
    // Each finger is a pointer numbered from 1 (0 is the mouse), kept while it touches: the
    // joystick under one thumb and a fire button under the other.
    const int id = TouchPointerId(e.tfinger.fingerId, e.type == SDL_FINGERUP);
    // Finger positions come as fractions of the window, so 0.5 on a screen 1280 wide is 640. Mouse
    // positions come in window units and take pointScale instead.
    const Vec2 at{e.tfinger.x * static_cast<float>(Screen::width()),
                  e.tfinger.y * static_cast<float>(Screen::height())};
    // The held mouse move came before this touch and has to be queued before it.
    move.Flush();
    Input::QueuePointer(at, e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERUP ? 2 : 1, id);
}

void EventPump::TakeMouseButton(const SDL_Event& e, Move& move) {
    if (e.button.which == SDL_TOUCH_MOUSEID) return;
    const Vec2 at{e.button.x * pointScale.x, e.button.y * pointScale.y};
    if (e.button.button == SDL_BUTTON_RIGHT) {
        // The right button is read as a key at the pointer's place (the editor erases with it).
        move.Flush();
        Input::QueuePointer(at, 1);
        Input::QueueKey("MouseRight", e.type == SDL_MOUSEBUTTONDOWN);
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT) return;
    // The held move goes first, so the pointer has reached its place before the press or release.
    move.Flush();
    Input::QueuePointer(at, e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2);
}

void EventPump::TakeWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL can send both events for one resize, so onResized may run twice and has to bear
        // that.
        case SDL_WINDOWEVENT_RESIZED:
            if (onResized) onResized();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Log::Debug("render: window focus gained");
            Notify(focusHooks, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Log::Debug("render: window focus lost");
            Notify(focusHooks, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Log::Debug("render: window minimised");
            // Shares its hooks with the app's background events. Repeats are not filtered, so a
            // hook may hear the same value twice in a row.
            Notify(pauseHooks, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Log::Debug("render: window restored");
            Notify(pauseHooks, false);
            break;
        default: break;
    }
}

void EventPump::TakeAppEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (onQuit) onQuit();
            break;
        case SDL_DROPFILE:
            // A file dragged onto the window: the construction editor imports level pictures so.
            if (e.drop.file) {
                Input::QueueDroppedFile(e.drop.file);
                // SDL hands the string over with the event, and the receiver must free it with
                // SDL_free, here after its last use.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Log::Debug("render: app goes to the background");
            Notify(pauseHooks, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Log::Debug("render: app back in the foreground");
            Notify(pauseHooks, false);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The textures went with the device; they are made again as they are drawn.
            Log::Debug("render: device reset, textures rebuilt");
            if (onDeviceReset) onDeviceReset();
            break;
        default: break;
    }
}

// Sends a named key through SDL's queue as if it had been typed. False means that no key has this
// name or that SDL did not take the event.
bool EventPump::QueueKeyEvent(uint32_t windowId, const std::string& key, bool down) {
    const int scancode = ScancodeOf(key);
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    // The modifiers of the keys queued this way: SDL keeps its own only for a real keyboard.
    static Uint16 held = KMOD_NONE;
    Uint16 modifier = KMOD_NONE;
    switch (scancode) {
        case SDL_SCANCODE_LALT: modifier = KMOD_LALT; break;
        case SDL_SCANCODE_LCTRL: modifier = KMOD_LCTRL; break;
        case SDL_SCANCODE_RCTRL: modifier = KMOD_RCTRL; break;
        case SDL_SCANCODE_LSHIFT: modifier = KMOD_LSHIFT; break;
        case SDL_SCANCODE_RSHIFT: modifier = KMOD_RSHIFT; break;
        default: break;
    }
    // Updated before the event is built, so the press of a modifier carries its own flag and its
    // release does not. "Alt" down and then "Return" down gives a Return with KMOD_LALT, which
    // TakeKey reads as the fullscreen shortcut.
    if (modifier != KMOD_NONE) held = down ? (held | modifier) : (held & ~modifier);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    e.key.keysym.mod = held;
    e.key.keysym.unused = kQueuedKeyMark;
    return SDL_PushEvent(&e) == 1;
}

Result<void> EventPump::QueueFocusEvent(uint32_t windowId, bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL answers 1 when the event is queued, 0 when a filter dropped it and a negative number on
    // an error; only the last sets SDL_GetError.
    const int taken = SDL_PushEvent(&e);
    if (taken == 1) return {};
    return Fail(taken == 0 ? "an event filter dropped it" : SDL_GetError());
}

}  // namespace mirello
