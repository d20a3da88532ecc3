#include "platform/core/Engine.hpp"

#include <algorithm>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Links.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Physics.hpp"

namespace mirello {
namespace {
Engine* gCurrent = nullptr;
constexpr double kFixedStep = Time::fixedDeltaTime;
// Accumulated float steps never quite reach a whole step; this keeps 50 steps a second exact.
constexpr double kStepSlack = 1e-9;
// Waits are authored in float seconds (0.1f is a hair above 0.1); a microsecond of slack keeps
// "6 frames of 1/60 s" equal to "0.1 s".
constexpr double kWaitSlack = 1e-6;
}  // namespace

// --- RoutineScheduler --------------------------------------------------------------------------

void RoutineScheduler::Add(WaitEntry entry) {
    if (entry.kind == WaitKind::Routine && entry.target) entry.target->awaited = true;
    (entry.kind == WaitKind::EndOfFrame ? endOfFrame_ : pending_).push_back(std::move(entry));
}

void RoutineScheduler::RunFrame(uint64_t frame, double gameTime, double realTime) {
    ended_.clear();  // routines that ended since the last pass: their awaiters are found below in order
    current_.clear();
    current_.swap(pending_);  // waits reached while this runs go to pending_
    kept_.clear();
    for (auto& e : current_) {
        if (!e.state || e.state->finished) continue;
        if (holding) {  // a hold begun by a routine of this pass stops the rest of it
            kept_.push_back(std::move(e));
            continue;
        }
        bool ready = false;
        if (e.kind == WaitKind::Routine) {
            // Not held to the next frame: the awaiter goes on in the frame its routine ends.
            ready = !e.target || e.target->finished;
        } else if (e.frame < frame) {
            switch (e.kind) {
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::ScaledTime: ready = gameTime + kWaitSlack >= e.deadline; break;
                case WaitKind::RealTime: ready = realTime + kWaitSlack >= e.deadline; break;
                case WaitKind::Until: ready = !e.condition || e.condition(); break;
                case WaitKind::Routine: break;
                case WaitKind::EndOfFrame: ready = true; break;
            }
        }
        if (ready) {
            auto state = std::move(e.state);
            state->Resume();
            ResumeAwaitersOfEnded();
        } else {
            kept_.push_back(std::move(e));
        }
    }
    for (auto& e : pending_) kept_.push_back(std::move(e));
    std::erase_if(kept_, [](const WaitEntry& e) { return !e.state; });
    pending_.swap(kept_);
    kept_.clear();
    current_.clear();
}

void RoutineScheduler::RunEndOfFrame() {
    if (holding) return;
    ResumeAwaitersOfEnded();  // of routines that ended in the late steps or the drawing
    current_.clear();
    current_.swap(endOfFrame_);
    for (auto& e : current_) {
        if (!e.state || e.state->finished) continue;
        auto state = std::move(e.state);
        state->Resume();
        ResumeAwaitersOfEnded();
    }
    current_.clear();
    std::erase_if(pending_, [](const WaitEntry& e) { return !e.state; });
}

void RoutineScheduler::ResumeAwaitersOfEnded() {
    // Each awaiter goes on right after the routine it awaited, in the order the waits were reached:
    // the waits already passed over, those still to come in this pass, then those reached in it.
    while (!ended_.empty()) {
        auto done = ended_.front();
        ended_.erase(ended_.begin());
        std::vector<std::shared_ptr<RoutineState>> awaiters;
        for (auto* list : {&kept_, &current_, &pending_})
            for (auto& e : *list)
                if (e.state && e.kind == WaitKind::Routine && e.target == done) awaiters.push_back(std::move(e.state));
        for (auto& awaiter : awaiters) {
            awaiter->Resume();
            ResumeAwaitersOfEnded();
        }
    }
}

void RoutineScheduler::Clear() {
    pending_.clear();
    endOfFrame_.clear();
    ended_.clear();
}

// --- Engine ------------------------------------------------------------------------------------

Engine::Engine() : physics_(std::make_unique<PhysicsSystem>()) {
    if (gCurrent) Log::Warning("a second engine replaces the running one");
    gCurrent = this;
    MainThreadQueue::Route(&services_);
}

Engine::~Engine() {
    EndHold();
    // Tear down in order so that OnDisable/OnDestroy still see a working engine.
    for (auto& o : objects_)
        if (!o->parent()) DestroyNow(o.get());
    Collect();
    objects_.clear();
    routines_.Clear();
    physics_.reset();
    if (gCurrent == this) {
        gCurrent = nullptr;
        MainThreadQueue::Route(nullptr);  // what this engine left untaken goes with it
    }
}

Engine& Engine::Current() { return *gCurrent; }
Engine* Engine::CurrentOrNull() { return gCurrent; }

void Engine::Adopt(std::unique_ptr<GameObject> object) {
    object->adopted_ = true;
    object->serial_ = ++nextSerial_;
    if (object->tag_ != GameObject::kUntagged) tagged_[object->tag_].push_back(object.get());
    objects_.push_back(std::move(object));
}

const std::vector<GameObject*>* Engine::Tagged(std::string_view tag) const {
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? nullptr : &it->second;
}

void Engine::Retag(GameObject* object, const std::string& tag) {
    auto bySerial = [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; };
    if (object->tag_ != GameObject::kUntagged) {
        auto& old = tagged_[object->tag_];
        auto it = std::lower_bound(old.begin(), old.end(), object, bySerial);
        if (it != old.end() && *it == object) old.erase(it);
    }
    if (tag == GameObject::kUntagged) return;
    // Tags are set as objects are built, so this is nearly always the end of the list.
    auto& list = tagged_[tag];
    list.insert(std::upper_bound(list.begin(), list.end(), object, bySerial), object);
}

void Engine::RegisterComponent(Component* component) {
    components_.push_back(component);
    if (component->steps_ & ComponentSteps::kFixedUpdate) fixedUpdates_.push_back(component);
    if (component->steps_ & ComponentSteps::kUpdate) updates_.push_back(component);
    if (component->steps_ & ComponentSteps::kLateUpdate) lateUpdates_.push_back(component);
}

void Engine::QueueStart(Component* component) {
    component->startQueued_ = true;
    startQueue_.emplace_back(component);
}

void Engine::RequestDestroy(GameObject* object, float delay) {
    if (object->destroyRequested_) return;
    if (delay > 0) {
        // Asking again (as some clean-ups do every frame) never postpones the first request.
        double at = clock_.gameTime + delay;
        if (at >= object->destroyAt_) return;
        object->destroyAt_ = at;
        delayed_.push_back({object, at});
        return;
    }
    object->destroyRequested_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::RequestDestroy(Component* component) {
    if (component->destroyRequested_) return;
    component->destroyRequested_ = true;
    component->UpdateLiveState();
    component->StopAllRoutines();
    componentDestroyQueue_.emplace_back(component);
}

void Engine::RegisterScene(const std::string& name, std::function<void()> build) {
    for (auto& s : scenes_)
        if (s.first == name) {
            s.second = std::move(build);
            return;
        }
    scenes_.emplace_back(name, std::move(build));
}

bool Engine::LoadScene(const std::string& name) {
    for (auto& s : scenes_)
        if (s.first == name) {
            pendingScene_ = name;
            return true;
        }
    Log::Error("scene " + name + " is not registered");
    return false;
}

bool Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    pendingScene_ = scenes_[buildIndex].first;
    return true;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (auto& s : scenes_) names.push_back(s.first);
    return names;
}

int Engine::sceneBuildIndex() const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == sceneName_) return static_cast<int>(i);
    return -1;
}

bool Engine::LoadSceneNow(const std::string& name, const std::function<void()>& alsoBuild) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
    if (it == scenes_.end()) {
        Log::Error("scene " + name + " is not registered");
        return false;
    }
    auto isKept = [](GameObject* o) {
        while (o->parent()) o = o->parent();
        return o->persistent();
    };
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->parent() && !isKept(o)) DestroyNow(o);
    }
    Collect();
    sceneName_ = name;
    auto build = it->second;  // the builder may register scenes itself
    size_t first = objects_.size();
    buildingScene_ = true;
    if (alsoBuild) alsoBuild();
    if (build) build();
    buildingScene_ = false;
    ReportEmptyLinks(objects_, first);
    // The whole build is visible to lookups from the first "when created" on, whatever the order.
    std::vector<GameObject*> roots;
    for (size_t i = first; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->live_ && !o->parent() && !o->dead_) roots.push_back(o);
    }
    for (GameObject* o : roots) o->MarkLive();
    for (GameObject* o : roots)
        if (!o->dead_) o->GoLive();
    return true;
}

void Engine::BeginHold(GameObject* keeper) {
    if (!keeper) return;
    holdKeeper_ = keeper;
    if (holding_) return;
    holding_ = routines_.holding = true;
    Input::Capture(true);
    AudioSystem::Current().SetHold(true);
}

void Engine::EndHold() {
    holdKeeper_.reset();
    if (!holding_) return;
    holding_ = routines_.holding = false;
    Input::Capture(false);
    if (AudioSystem* audio = AudioSystem::Find()) audio->SetHold(false);
}

bool Engine::RunsDuringHold(const GameObject* object) const {
    if (!holding_) return true;
    const GameObject* keeper = holdKeeper_.get();
    for (const GameObject* o = object; o; o = o->parent())
        if (o == keeper) return true;
    return false;
}

void Engine::Step(double realDelta) {
    auto& c = clock_;
    if (holding_ && !holdKeeper_) EndHold();
    ++c.frame;
    c.realTime += realDelta;
    // Under a hold the game's clocks stand; the frame itself still runs for the keeper.
    if (!holding_) c.gameRealTime += realDelta;
    c.unscaledDelta =
        holding_ ? 0.0f : static_cast<float>(std::min(realDelta, static_cast<double>(Time::maximumDeltaTime)));
    c.delta = c.unscaledDelta * c.timeScale;
    c.gameTime += c.delta;

    // Results from worker threads (web requests) first, so the frame sees them everywhere: the
    // local services' work and the servers' answers at frames the run alone decides. Under a hold
    // they wait for its end.
    if (!holding_) {
        WorkerAnswers::TakeDue(c.frame);
        MainThreadQueue::RunPending();
    }
    // Hooks may add hooks (which run in this same pass); each runs from a copy, so the list may
    // grow under it.
    for (size_t i = 0; i < frameStartHooks.size(); ++i) {
        auto hook = frameStartHooks[i];
        hook();
    }
    if (!holding_) DeliverNotices();
    RunStarts();

    c.accumulator += c.delta;
    while (!holding_ && c.accumulator + kStepSlack >= kFixedStep) {
        c.accumulator -= kFixedStep;
        c.fixedTime += kFixedStep;
        c.inFixedStep = true;
        FixedStep();
        c.inFixedStep = false;
    }
    if (c.accumulator < 0) c.accumulator = 0;

    ForEachRunning(updates_, [](Component* comp) { comp->Update(); });
    routines_.RunFrame(c.frame, c.gameTime, c.gameRealTime);
    ForEachRunning(lateUpdates_, [](Component* comp) { comp->LateUpdate(); });
    for (size_t i = 0; i < drawHooks.size(); ++i) {
        auto hook = drawHooks[i];
        hook();
    }
    routines_.RunEndOfFrame();
    ProcessDestruction();
    if (!pendingScene_.empty() && !holding_) {
        std::string next = std::exchange(pendingScene_, {});
        LoadSceneNow(next);
    }
}

void Engine::DeliverNotices() {
    auto notices = std::exchange(pendingNotices_, {});
    for (auto& n : notices) {
        bool& state = n.focus ? focused_ : outOfSight_;
        if (state == n.value) continue;
        state = n.value;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* comp = components_[i];
            if (!comp || !comp->liveEnabled_) continue;
            if (n.focus)
                comp->OnApplicationFocus(n.value);
            else
                comp->OnApplicationPause(n.value);
        }
    }
}

void Engine::RunStarts() {
    std::vector<Ref<Component>> batch;
    batch.swap(startQueue_);
    for (auto& ref : batch) {
        Component* comp = ref.get();
        if (!comp) continue;
        if (!RunsDuringHold(comp->gameObject())) {
            startQueue_.push_back(std::move(ref));  // starts once the hold ends
            continue;
        }
        comp->startQueued_ = false;
        if (comp->started_ || !comp->liveEnabled_) continue;  // re-queued when enabled again
        comp->started_ = true;
        comp->Start();
    }
}

void Engine::FixedStep() {
    ForEachRunning(fixedUpdates_, [](Component* comp) { comp->FixedUpdate(); });
    physics_->Step();
}

template <class F>
void Engine::ForEachRunning(const std::vector<Component*>& list, F&& step) {
    // Components added during the pass have not started yet, so they wait for their Start.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* comp = list[i];
        if (comp && comp->started_ && comp->liveEnabled_ && RunsDuringHold(comp->gameObject())) step(comp);
    }
}

void Engine::ProcessDestruction() {
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].object) {
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else if (delayed_[i].at > delayed_[i].object->destroyAt_) {
            delayed_.erase(delayed_.begin() + static_cast<long>(i));  // an earlier request took over
        } else if (clock_.gameTime + kWaitSlack >= delayed_[i].at) {
            GameObject* o = delayed_[i].object.get();
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
            RequestDestroy(o, 0);
        } else {
            ++i;
        }
    }
    // OnDestroy may ask for more destruction; it happens in this same pass.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::exchange(destroyQueue_, {});
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(o);
        auto comps = std::exchange(componentDestroyQueue_, {});
        for (auto& ref : comps)
            if (Component* comp = ref.get()) RemoveComponentNow(comp);
    }
    Collect();
}

void Engine::DestroyNow(GameObject* object) {
    if (!object || object->dead_) return;
    object->destroyRequested_ = true;
    // Deactivate first so the whole tree sees OnDisable and loses its routines and contacts.
    object->activeSelf_ = false;
    object->RefreshActive(false);
    std::vector<GameObject*> tree{object};
    for (size_t i = 0; i < tree.size(); ++i)
        for (auto* child : tree[i]->transform_.children()) tree.push_back(child->gameObject());
    for (auto* o : tree) {
        o->destroyRequested_ = true;
        o->dead_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* comp = o->components_[i].get();
            if (comp->awoken_ && !comp->destroyRequested_) {
                comp->destroyRequested_ = true;
                comp->OnDestroy();
            }
            comp->untilDestroyed_.clear();
            comp->destroyRequested_ = true;
            comp->dead_ = true;
        }
    }
    if (object->transform_.parent_) std::erase(object->transform_.parent_->children_, &object->transform_);
    object->transform_.parent_ = nullptr;
    objectsRemoved_ = true;
}

void Engine::RemoveComponentNow(Component* comp) {
    if (comp->dead_) return;
    if (comp->awoken_) comp->OnDestroy();
    comp->whileEnabled_.clear();
    comp->untilDestroyed_.clear();
    comp->dead_ = true;
    componentsRemoved_ = true;
}

void Engine::Collect() {
    if (!objectsRemoved_ && !componentsRemoved_) return;
    // Unhook from the update lists before the memory goes.
    auto isDead = [](Component* comp) { return comp->dead_; };
    for (auto* list : {&components_, &fixedUpdates_, &updates_, &lateUpdates_}) std::erase_if(*list, isDead);
    if (componentsRemoved_) {
        componentsRemoved_ = false;
        for (auto& o : objects_)
            if (!o->dead_) std::erase_if(o->components_, [](auto& comp) { return comp->dead_; });
    }
    if (!objectsRemoved_) return;
    objectsRemoved_ = false;
    std::vector<std::unique_ptr<GameObject>> dead;
    auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->dead_; });
    std::vector<std::vector<GameObject*>*> retagged;
    for (auto it = keep; it != objects_.end(); ++it)
        if ((*it)->tag_ != GameObject::kUntagged) {
            auto* list = &tagged_[(*it)->tag_];
            if (std::find(retagged.begin(), retagged.end(), list) == retagged.end()) retagged.push_back(list);
        }
    for (auto* list : retagged) std::erase_if(*list, [](GameObject* o) { return o->dead_; });
    for (auto it = keep; it != objects_.end(); ++it) dead.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    for (auto& o : dead) {
        for (auto* child : o->transform_.children_) child->parent_ = nullptr;
        o->transform_.children_.clear();
    }
    dead.clear();
}

}  // namespace mirello
