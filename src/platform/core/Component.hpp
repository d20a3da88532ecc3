#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/core/Links.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace mirello {

class GameObject;
class Transform;
class BoxCollider;
class LinkCheck;

// The per-frame steps a component class has, so the engine calls only those. Kept outside Component
// so that no name of it shadows one in a component's own code.
struct ComponentSteps {
    static constexpr uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4;
    static constexpr uint8_t kAll = kFixedUpdate | kUpdate | kLateUpdate;
    template <class T>
    static constexpr uint8_t Of();
};

// Behaviour attached to a game object. The engine calls the lifecycle steps below; every one is
// optional. Trigger contacts reach every component of both objects, enabled or not.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroy was asked for it (or its object): finding by type passes it over.
    bool destroyRequested() const { return destroyRequested_; }

    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string name, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& name) const;

    // Lifecycle, in the order the engine calls them.
    virtual void Awake() {}     // once, when created (or on the first activation)
    virtual void OnEnable() {}  // whenever it becomes active and enabled
    virtual void Start() {}     // once, before its first frame or fixed step
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(BoxCollider&) {}
    virtual void OnTriggerStay(BoxCollider&) {}
    virtual void OnTriggerExit(BoxCollider&) {}

    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}

    // Keeps a handler attached while this component is enabled (it leaves on disable) or until the
    // component is destroyed. Both leave at once, not when the memory goes at the frame's end.
    void WhileEnabled(Subscription subscription) { whileEnabled_.push_back(std::move(subscription)); }
    void UntilDestroyed(Subscription subscription) { untilDestroyed_.push_back(std::move(subscription)); }

    // Single-instance components refuse to exist twice; returning false removes this one.
    virtual bool AcceptCreation() { return true; }

    // Names the required scene links left empty; components that declare links (Linked) answer.
    virtual void CheckLinks(LinkCheck&) const {}

    // Class name without namespace, for logs and for objects named after a class.
    std::string TypeName() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool liveEnabled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    bool dead_ = false;
    uint8_t steps_ = ComponentSteps::kAll;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Subscription> whileEnabled_, untilDestroyed_;

    void EnsureAwake();
    void UpdateLiveState();
};

std::string DemangledTypeName(const char* mangled);

// A class has a step when it (or a base between it and Component) declares one: the member's type
// then names that class instead of Component. A step this cannot see (private, overloaded) counts.
template <class T>
constexpr uint8_t ComponentSteps::Of() {
    static_assert(std::is_base_of_v<Component, T>);
    using Empty = void (Component::*)();
    uint8_t steps = 0;
    if constexpr (!requires { &T::FixedUpdate; })
        steps |= kFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Empty>)
        steps |= kFixedUpdate;
    if constexpr (!requires { &T::Update; })
        steps |= kUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Empty>)
        steps |= kUpdate;
    if constexpr (!requires { &T::LateUpdate; })
        steps |= kLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Empty>)
        steps |= kLateUpdate;
    return steps;
}

}  // namespace mirello
