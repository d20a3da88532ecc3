#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"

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

    // true when the window gains focus, false when it loses it.
    std::vector<std::function<void(bool)>> focusHooks;
    // true when the game goes out of sight (minimised, sent to the background), false on return.
    std::vector<std::function<void(bool)>> pauseHooks;

    // Puts a focus change for the window into the desktop's queue, where the next Pump finds it
    // among the window's own events. false, with the desktop's reason in `why`, when the queue does
    // not take it (it is full, or not there).
    static bool QueueFocusEvent(uint32_t windowId, bool focused, std::string* why = nullptr);

private:
    // Touch fingers and the pointer ids they were given, while they touch.
    std::vector<std::pair<int64_t, int>> fingers_;
    int TouchPointerId(int64_t finger, bool lifted);
};

// The engine's key name for an SDL scancode; empty when the game has no name for it.
std::string KeyName(int scancode);

}  // namespace mirello
