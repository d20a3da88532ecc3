#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;

// Position, rotation about z (degrees) and scale, relative to the parent; children in order.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);

    // World space, through every parent.
    Vec3 position() const;
    float rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(float worldDegrees);
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    Transform* parent() const { return parent_; }
    // Keeps the world position when asked, like re-parenting a prop in the scene.
    void SetParent(Transform* parent, bool keepWorldPosition = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // Moves this transform to that place among its siblings (clamped), which is also where it is
    // drawn among them in a UI.
    void SetSiblingIndex(int index);

    // Bumped whenever this transform or a parent moves; colliders compare it.
    uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class PhysicsSystem;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    void Changed();
};

class GameObject : public Object {
public:
    GameObject(std::string name, bool live);
    ~GameObject() override;

    // Creates an active object in the running scene (under a parent when given). It is created at
    // once, except while a scene is being built: then with the rest of the scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Creates a child that shares this object's live state (during a template build it is not live yet).
    GameObject* CreateChild(std::string name);

    std::string name;
    const std::string& tag() const { return tag_; }
    // Tags are authored when the object is built and never changed during play.
    void SetTag(std::string tag);
    static constexpr std::string_view kUntagged = "Untagged";
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    GameObject* GetChild(int index) const;
    int childCount() const { return transform_.childCount(); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), ComponentSteps::Of<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool live() const { return live_; }
    bool destroyRequested() const { return destroyRequested_; }
    bool persistent() const { return persistent_; }

    // Finding looks at active objects only.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Template;
    friend void DontDestroyOnLoad(GameObject*);
    std::string tag_{kUntagged};
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    bool dead_ = false;         // destroyed; freed at the next collection
    bool adopted_ = false;      // in the engine's objects, so in its lists by tag
    uint64_t serial_ = 0;       // creation order
    double destroyAt_ = 1e300;  // game time of the earliest delayed destruction asked for

    void Attach(std::unique_ptr<Component> component, uint8_t steps);
    void RefreshActive(bool parentActive);
    void GoLive();
    // Makes the tree visible to lookups before any of it is created.
    void MarkLive();
};

// Destroys at the end of this frame, or after a delay of scaled seconds.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace mirello
