#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/Object.hpp"

namespace mirello {

class CanvasGroup;

// One animation of the value-animation service, by its id. Its setters adjust it before its first
// frame (or at any time); on an animation that has ended or was stopped they do nothing.
class ValueAnimation {
public:
    ValueAnimation() = default;
    explicit ValueAnimation(uint64_t id) : id_(id) {}

    // Waits this many scaled seconds before the value starts to move.
    ValueAnimation& SetDelay(float seconds);
    // Runs once, after the last value was set; never for an animation that was stopped.
    ValueAnimation& SetOnComplete(std::function<void()> done);
    bool IsRunning() const;
    void Stop();
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

// Values that move from one number to another over scaled time: fades, delayed calls, anything a
// setter can take. Each animation belongs to an owner and ends silently, without its completion,
// once the owner is gone, so no callback reaches a destroyed object. The animations advance once
// per frame, after the frame steps, on the game clock: they stand still while the time scale is 0.
class ValueAnimations {
public:
    // Calls `set` with the value from `from` to `to` (linear) over `seconds`; the last call gives `to`.
    static ValueAnimation Value(const Object* owner, float from, float to, float seconds,
                                std::function<void(float)> set);
    // The group's opacity, from what it is when the fade starts moving, to `to`.
    static ValueAnimation Fade(CanvasGroup* group, float to, float seconds);
    // Nothing moves: only the completion runs, after `seconds`.
    static ValueAnimation DelayedCall(const Object* owner, float seconds, std::function<void()> done);

    // Stops every running animation of the app; none of their completions runs.
    static void StopAll();
    static int running();
};

}  // namespace mirello
