#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include "platform/core/Coroutine.hpp"

namespace mirello {

class Component;
class RoutineScheduler;
struct RoutineState;

// A timed sequence written as a coroutine. Calling a routine function only builds it;
// Component::StartRoutine runs its first steps at once, up to its first wait.
class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// A running (or ended) routine. Copies share the routine; an empty handle is never running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    const std::string& name() const;
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    explicit operator bool() const { return static_cast<bool>(state_); }

private:
    std::shared_ptr<RoutineState> state_;
};

enum class WaitKind { ScaledTime, RealTime, NextFrame, EndOfFrame, Until, Routine };

// Waits. Scaled seconds stand still while the time scale is 0; real seconds do not.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForEndOfFrame {};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::string name;
    bool finished = false;  // returned or stopped; the frame is gone or about to go
    bool stopRequested = false;
    bool awaited = false;  // another routine waits for its end
    int resumeDepth = 0;   // > 0 while the routine is on the call stack
    // Resumes the routine and cleans up after it; used by the scheduler.
    void Resume();
    void Finish();
};

struct Routine::promise_type {
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
        WaitKind kind;
        double seconds = 0;
        std::function<bool()> condition;
        std::shared_ptr<RoutineState> target;
        bool await_ready() const;
        void await_suspend(Handle h);  // moves the condition into the wait
        void await_resume() const {}
    };

    Awaiter await_transform(WaitForSeconds w) { return {WaitKind::ScaledTime, w.seconds, {}, {}}; }
    Awaiter await_transform(WaitForSecondsRealtime w) { return {WaitKind::RealTime, w.seconds, {}, {}}; }
    Awaiter await_transform(WaitForEndOfFrame) { return {WaitKind::EndOfFrame, 0, {}, {}}; }
    Awaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0, {}, {}}; }
    Awaiter await_transform(std::nullptr_t) { return {WaitKind::NextFrame, 0, {}, {}}; }
    Awaiter await_transform(WaitUntil w) { return {WaitKind::Until, 0, std::move(w.condition), {}}; }
    Awaiter await_transform(WaitWhile w) {
        return {WaitKind::Until, 0, [c = std::move(w.condition)] { return !c(); }, {}};
    }
    Awaiter await_transform(const RoutineHandle& other) { return {WaitKind::Routine, 0, {}, other.state()}; }
    // Awaiting a routine starts it on the same owner and waits for its end.
    Awaiter await_transform(Routine&& child);
};

}  // namespace mirello
