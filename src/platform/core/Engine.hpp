#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineServices.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Result.hpp"
#include "platform/core/Routine.hpp"

namespace mirello {

class PhysicsSystem;

struct WaitEntry {
    std::shared_ptr<RoutineState> state;
    WaitKind kind = WaitKind::NextFrame;
    double deadline = 0;
    uint64_t frame = 0;  // the frame in which the wait was reached
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> target;
};

// Resumes waiting routines in the order their waits were reached.
class RoutineScheduler {
public:
    void Add(WaitEntry entry);
    void RunFrame(uint64_t frame, double gameTime, double realTime);
    void RunEndOfFrame();
    void Clear();
    // While set, no wait ends: routines stand where they are (the engine's hold).
    bool holding = false;
    size_t waiting() const { return pending_.size() + endOfFrame_.size(); }
    // A routine that others await has ended; they go on in this frame.
    void Ended(std::shared_ptr<RoutineState> state) { ended_.push_back(std::move(state)); }

private:
    std::vector<WaitEntry> pending_, endOfFrame_, current_, kept_;
    std::vector<std::shared_ptr<RoutineState>> ended_;
    void ResumeAwaitersOfEnded();
};

// The frame loop, the objects of the running scene, the clock and the services its parts keep
// (EngineServices). One engine runs at a time; game code reaches it through the static helpers
// (GameObject::Find, Time, SceneManager, Screen, Input...).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame of the given real duration (clamped for the scaled clock).
    void Step(double realDelta);
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Scenes: registered builders, loaded by name or by build index at the end of the frame.
    void RegisterScene(const std::string& name, std::function<void()> build);
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // The registered scenes' names in build order.
    std::vector<std::string> sceneNames() const;
    // Replaces the running scene at once; used at start-up and by tests. `alsoBuild` makes more
    // objects into this load of the scene, ahead of its own (a start that skips the first scene
    // brings the first scene's start-up objects with it).
    bool LoadSceneNow(const std::string& name, const std::function<void()>& alsoBuild = {});
    const std::string& sceneName() const { return sceneName_; }
    // While a scene is being built its objects are not created yet: like authored objects, they
    // all run "when created" together once the whole scene stands, so every reference is set.
    bool buildingScene() const { return buildingScene_; }
    int sceneBuildIndex() const;

    // Objects in creation order (destroyed ones leave at the end of the frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    void Adopt(std::unique_ptr<GameObject> object);
    // Objects that carry a tag other than the default, in creation order (destroyed ones until the
    // end of the frame); null when none ever did.
    const std::vector<GameObject*>* Tagged(std::string_view tag) const;
    void Retag(GameObject* object, const std::string& tag);
    void RegisterComponent(Component* component);
    void QueueStart(Component* component);
    void RequestDestroy(GameObject* object, float delay);
    void RequestDestroy(Component* component);
    // Destroys an object tree now, with its lifecycle steps; the end of frame uses it.
    void DestroyNow(GameObject* object);

    // The window's focus and the app going out of sight, delivered to every active component
    // (OnApplicationFocus / OnApplicationPause) with the next frame's input. Only a change is
    // delivered: the app starts with focus and in sight, so a window's first "focus gained" is none.
    void QueueFocus(bool focused) { pendingNotices_.push_back({true, focused}); }
    void QueuePause(bool paused) { pendingNotices_.push_back({false, paused}); }

    // Hooks that other engine parts hang into the frame.
    std::vector<std::function<void()>> frameStartHooks;  // input and focus notifications
    std::vector<std::function<void()>> drawHooks;
    // Set by the renderer: writes what the player sees to a PNG file; the reason when it cannot.
    std::function<Result<void>(const std::string& file)> screenshot;

    // The hold: the app stands still as a phone app does under a full-screen advert. Only the
    // object tree of `keeper` steps; every other component, routine, fixed step, focus notice,
    // web answer and scene load waits, the game's clocks (scaled and unscaled) stop, the keys go
    // to the keeper alone and every sound is held. Ending it lets everything go on from where it
    // stood; the keeper's destruction ends it too.
    void BeginHold(GameObject* keeper);
    void EndHold();
    bool held() const { return holding_; }
    // Whether the object steps during the hold (true with no hold).
    bool RunsDuringHold(const GameObject* object) const;

    RoutineScheduler& routines() { return routines_; }
    EngineServices& services() { return services_; }
    PhysicsSystem& physics() { return *physics_; }

    struct Clock {
        uint64_t frame = 0;
        double gameTime = 0;
        double realTime = 0;
        // The real time the game itself has run: realTime less the holds. Unscaled waits count it.
        double gameRealTime = 0;
        double fixedTime = 0;
        double accumulator = 0;
        float delta = 0;
        float unscaledDelta = 0;
        float timeScale = 1;
        bool inFixedStep = false;
        int targetFrameRate = 60;
    };
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

private:
    // First, so it goes last: objects still reach their registries as the engine tears down.
    EngineServices services_;
    Clock clock_;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextSerial_ = 0;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    std::vector<Component*> components_;
    // The components whose class has each step, in the order of components_.
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Ref<Component>> startQueue_;
    struct Delayed {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    RoutineScheduler routines_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::vector<std::pair<std::string, std::function<void()>>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    bool objectsRemoved_ = false;
    bool componentsRemoved_ = false;
    bool buildingScene_ = false;
    struct Notice {
        bool focus;  // else pause
        bool value;
    };
    std::vector<Notice> pendingNotices_;
    bool focused_ = true;
    bool holding_ = false;
    Ref<GameObject> holdKeeper_;
    bool outOfSight_ = false;
    void DeliverNotices();

    void RunStarts();
    void FixedStep();
    template <class F>
    void ForEachRunning(const std::vector<Component*>& list, F&& step);
    void ProcessDestruction();
    void Collect();
    void RemoveComponentNow(Component* component);
};

// Scene loading as game code asks for it.
struct SceneManager {
    static void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
    static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
    static const std::string& ActiveSceneName() { return Engine::Current().sceneName(); }
};

// Every active component of a type, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (auto& o : Engine::Current().objects())
        if (o->activeInHierarchy() && o->live())
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* FindObjectOfType() {
    for (auto& o : Engine::Current().objects())
        if (o->activeInHierarchy() && o->live() && !o->destroyRequested())
            if (auto* t = o->template GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace mirello
