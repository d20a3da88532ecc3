/*
 * Moves a component through its lifecycle and keeps the routines it started. EnsureAwake wakes it
 * once; after that UpdateLiveState compares the conditions for being live with the last known
 * state and calls OnEnable or OnDisable only on a change. Routine states are shared pointers, so
 * they can outlive the component.
 */
#include "platform/core/Component.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace mirello {

Component::~Component() {
    // The back pointer is cleared first, since a state held elsewhere would otherwise point at a
    // dead component. A routine in the middle of a resume is only asked to stop; the others are
    // finished here.
    for (auto& r : routines_) {
        r->owner = nullptr;
        if (r->resumeDepth > 0)
            r->stopRequested = true;
        else
            r->Finish();
    }
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    UpdateLiveState();
}

bool Component::IsActiveAndEnabled() const { return liveEnabled_; }

void Component::EnsureAwake() {
    if (awoken_ || destroyRequested_) return;
    // Set before the calls below, so a nested EnsureAwake returns at once instead of running Awake
    // twice.
    awoken_ = true;
    if (!AcceptCreation()) {
        Destroy(this);
        return;
    }
    Awake();
}

void Component::UpdateLiveState() {
    bool should = awoken_ && enabled_ && !destroyRequested_ && gameObject_ && gameObject_->live() &&
                  gameObject_->activeInHierarchy();
    if (should && !liveEnabled_) {
        // The flag changes before the callback, so a nested call compares against the new state.
        // Switching off and on before Start does not queue it twice, because startQueued_ is still
        // set.
        liveEnabled_ = true;
        if (!started_ && !startQueued_) Engine::Current().QueueStart(this);
        OnEnable();
    } else if (!should && liveEnabled_) {
        liveEnabled_ = false;
        OnDisable();
        whileEnabled_.clear();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
    if (!routine) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyRequested_) {
        Log::Warning("routine " + name + " not started: " + (gameObject_ ? gameObject_->name : std::string()) +
                     " is inactive");
        return {};
    }
    std::erase_if(routines_, [](const auto& r) { return r->finished; });
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->owner = this;
    state->name = std::move(name);
    // Listed before the first Resume, so the routine's own code can already be found or stopped by
    // name.
    routines_.push_back(state);
    state->Resume();
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) { RoutineHandle(handle).Stop(); }

void Component::StopRoutine(const std::string& name) {
    auto copy = routines_;
    for (auto& r : copy)
        if (r->name == name) RoutineHandle(r).Stop();
}

void Component::StopAllRoutines() {
    auto copy = routines_;
    for (auto& r : copy) RoutineHandle(r).Stop();
}

bool Component::IsRoutineRunning(const std::string& name) const {
    // Finished routines stay listed until the next StartRoutine sweeps them out, so a matching
    // name alone is not enough.
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return !r->finished && r->name == name; });
}

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Copied before the free, because __cxa_demangle returns a malloc buffer; on failure the
    // mangled name is used. The cut below turns mirello::AudioSource into AudioSource.
    std::string name = status == 0 && out ? out : mangled;
    std::free(out);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

std::string Component::TypeName() const { return DemangledTypeName(typeid(*this).name()); }

}  // namespace mirello
