#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Result.hpp"

union SDL_Event;

namespace mirello {

// The desktop's event queue, emptied once a frame: keys, the mouse and touches go to Input (screen
// pixels, y down); quitting, focus and going out of sight go to the hooks; the window's own events
// (its fullscreen shortcut, a new size, a lost render device) go back to the window.
class EventPump {
public:
    void Pump();

    std::function<void()> onQuit;
    // F11 or Alt+Enter.
    std::function<void()> onToggleFullscreen;
    std::function<void()> onResized;
    // The render device was lost and its textures with it.
    std::function<void()> onDeviceReset;
    // Output pixels per window point: SDL reports the mouse in points, the game counts pixels.
    Vec2 pointScale{1, 1};
    // The player's own keys: a physical key's name -> the game key it acts as. Keys not named keep
    // their meaning; the window's shortcuts (F11, Alt+Enter) are not remapped.
    std::map<std::string, std::string> keyRemap;

    // true when the window gains focus, false when it loses it.
    std::vector<std::function<void(bool)>> focusHooks;
    // true when the game goes out of sight (minimised, sent to the background), false on return.
    std::vector<std::function<void(bool)>> pauseHooks;

    // Puts a focus change for the window into the desktop's queue, where the next Pump finds it
    // among the window's own events. The desktop's reason when the queue does not take it (it is
    // full, or not there).
    static Result<void> QueueFocusEvent(uint32_t windowId, bool focused);
    // Puts a press or release of a keyboard key (by the engine's name for it) into the desktop's
    // queue, as the keyboard would: the next Pump takes it like any other key, the window's own
    // shortcuts included. A modifier pressed this way holds for the keys after it until it is
    // released. false for a name no keyboard key has, or when there is no queue to take it.
    static bool QueueKeyEvent(uint32_t windowId, const std::string& key, bool down);

private:
    // Touch fingers and the pointer ids they were given, while they touch.
    std::vector<std::pair<int64_t, int>> fingers_;
    int TouchPointerId(int64_t finger, bool lifted);

    // A burst of mouse moves, passed on as its last place before the next pointer event.
    struct Move {
        bool pending = false;
        Vec2 at;
        void Flush();
    };
    // The stages of one Pump, by the kind of event.
    void TakeKey(const SDL_Event& e);
    void TakeFinger(const SDL_Event& e, Move& move);
    void TakeMouseButton(const SDL_Event& e, Move& move);
    void TakeWindowEvent(const SDL_Event& e);
    // Quitting, a dropped file, going to the background and back, a lost render device.
    void TakeAppEvent(const SDL_Event& e);
};

// The engine's key name for an SDL scancode; empty when the game has no name for it.
std::string KeyName(int scancode);
// The first scancode of that name (the main Return, the left Alt); 0 when no key has it.
int ScancodeOf(const std::string& key);

}  // namespace mirello
