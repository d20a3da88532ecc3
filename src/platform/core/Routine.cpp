/*
 * Takes a coroutine from wait to wait until its frame is destroyed. A co_await becomes a WaitEntry
 * handed to the engine's scheduler, and Resume runs the routine on to its next wait. Finish
 * destroys the frame, whether the routine returned, threw or was stopped.
 */
#include "platform/core/Routine.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mirello {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const { return state_ && !state_->finished; }

void RoutineHandle::Stop() {
    if (state_ && !state_->finished) {
        // A routine stopped from inside its own steps is still on the call stack, and its frame
        // can't be destroyed under it. Resume finishes it once the depth is back to 0.
        if (state_->resumeDepth > 0)
            state_->stopRequested = true;
        else
            state_->Finish();
    }
}

const std::string& RoutineHandle::name() const {
    static const std::string none;
    return state_ ? state_->name : none;
}

void RoutineState::Resume() {
    // Callers hold a reference (a wait entry or the starting handle) for the whole resume.
    if (finished || !handle) return;
    ++resumeDepth;
    handle.resume();
    --resumeDepth;
    if (resumeDepth == 0 && (handle.done() || stopRequested)) Finish();
}

void RoutineState::Finish() {
    if (finished) return;
    // Set before the frame goes: destructors of its locals may call Stop or Finish again and must
    // find nothing to do.
    finished = true;
    if (handle) {
        auto h = std::exchange(handle, {});
        h.destroy();
    }
    if (awaited)
        if (Engine* engine = Engine::CurrentOrNull())
            if (auto self = weak_from_this().lock()) engine->routines().Ended(std::move(self));
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("routine " + (state ? state->name : std::string()) + " ended by an exception");
}

// A condition that already holds, or a child that ended in its first steps, lets the routine go on
// without suspending. Timed and frame waits suspend even for 0 seconds.
bool Routine::promise_type::Awaiter::await_ready() const {
    switch (kind) {
        case WaitKind::Until: return !condition || condition();
        case WaitKind::Routine: return !target || target->finished;
        default: return false;
    }
}

void Routine::promise_type::Awaiter::await_suspend(Handle h) {
    RoutineState* state = h.promise().state;
    if (!state || state->stopRequested) return;  // it ends once the current resume returns
    auto& engine = Engine::Current();
    auto& clock = engine.clock();
    WaitEntry entry;
    entry.state = state->shared_from_this();
    entry.kind = kind;
    entry.frame = clock.frame;
    entry.condition = std::move(condition);
    entry.target = std::move(target);
    // Inside a fixed step the deadline counts from that step: at fixedTime 2.00, waiting 0.5 gives
    // 2.50 whatever gameTime says.
    if (kind == WaitKind::ScaledTime)
        entry.deadline = (clock.inFixedStep ? clock.fixedTime : clock.gameTime) + seconds;
    else if (kind == WaitKind::RealTime)
        entry.deadline = clock.gameRealTime + seconds;
    engine.routines().Add(std::move(entry));
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine&& child) {
    RoutineHandle started;
    if (state && state->owner) started = state->owner->StartRoutine(std::move(child));
    return {WaitKind::Routine, 0, {}, started.state()};
}

}  // namespace mirello
