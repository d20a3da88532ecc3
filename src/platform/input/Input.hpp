#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.hpp"

namespace mirello {

// Keys by name ("Space", "LeftCtrl", "Left", "A", "Escape"...), pressed this frame, held, or
// released this frame. Device and script events are queued and applied at the start of a frame.
// Keys, queues and pointer are the running engine's (EngineServices); the watchers are the app's.
class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // Some key went down this frame: a cheap test before asking for particular keys.
    static bool anyKeyDown();
    // -1 to 1 from the arrow keys, WASD, a gamepad's d-pad and its left stick ("Horizontal",
    // "Vertical"); a stick inside its dead zone counts as centred.
    static float GetAxisRaw(std::string_view axis);
    static constexpr float kStickDeadZone = 0.2f;
    // Everything reads released for the rest of this frame; held keys count again from the next.
    static void ResetInputAxes();
    // This frame's press of one key has been answered: later readers in the frame see no press
    // (the key still reads held). A menu that takes Return must not also start what it opened.
    static void UseKeyDown(std::string_view key);
    // Every key that went down this frame reads released from now until it is let go: a panel
    // that answered it keeps it from whatever shows once the panel is gone.
    static void HoldPressedUntilReleased();

    // While captured (under a full-screen advert) the game reads every key released, every axis
    // centred; a key pressed meanwhile stays released for the game until it goes up and down again.
    // Pointer events still reach the UI, where the advert on top takes them.
    static void Capture(bool captured);
    static bool captured();
    // This frame's press of a key, as the capturer reads it.
    static bool CapturedKeyDown(std::string_view key);

    static Vec2 pointerPosition();
    static bool pointerHeld();

    // Feeding side: the window backend and the automation script.
    static void QueueKey(std::string key, bool down);
    // Phase 0 down, 1 move, 2 up. Pointer 0 is the mouse; touches are 1 and up, so a finger on the
    // joystick and another on a fire button are two pointers.
    static void QueuePointer(Vec2 screen, int phase, int pointerId = 0);
    static bool IsKnownKey(std::string_view key);
    // Gamepads: buttons arrive as keys ("GamepadA", "GamepadB", "GamepadBack", "GamepadStart",
    // "GamepadUp"...), the left stick as two values in -1..1 (y up).
    static void QueueStick(Vec2 leftStick);
    // Opens gamepads plugged in since the last frame and reads them; no-op without a video device.
    static void PollGamepads();
    // The desktop's vibration: a short rumble on every open gamepad (nothing without one).
    static void Vibrate(int milliseconds = 400);
    // Told of every key or button that goes down or up, of every pointer event and of every new
    // stick position, as the frame takes them in: whoever drives or records the game can tell
    // what reached it, and whose it was.
    static inline std::vector<std::function<void(const std::string& key, bool down)>> keyWatchers;
    static inline std::vector<std::function<void(Vec2 stick)>> stickWatchers;
    // Applies queued events; called once at the start of every frame.
    static void BeginFrame();
    static void Reset();

    struct PointerEvent {
        Vec2 position;
        int phase;
        int pointerId = 0;
    };
    static inline std::vector<std::function<void(const PointerEvent&)>> pointerWatchers;
    // Files dropped on the window (or by the script's "drop"), given to the game at the next frame.
    static void QueueDroppedFile(std::string path);
    static const std::vector<std::string>& droppedFiles();
    // This frame's pointer events, in order, for the UI.
    static const std::vector<PointerEvent>& pointerEvents();
};

}  // namespace mirello
