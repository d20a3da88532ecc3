/*
 * Implements the transform tree and the lifecycle of the objects that hang on it. World position,
 * rotation and scale are worked out on demand by walking up the parents, while activity is stored
 * per object and pushed down the tree by RefreshActive. The engine owns the objects made here;
 * transforms link to one another by raw pointers. Components wake once their object is both live
 * and active, and objects built with a scene become live only when the engine calls MarkLive and
 * then GoLive on the roots.
 */
#include "platform/core/GameObject.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"

namespace mirello {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// --- Transform ---------------------------------------------------------------------------------

void Transform::Changed() {
    // World values of descendants derive from this transform, so the version goes up through the
    // whole subtree, even if the value set equals the old one.
    ++version_;
    for (auto* child : children_) child->Changed();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Changed();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    Vec3 base = parent_->position();
    Vec3 scale = parent_->lossyScale();
    // The offset is scaled in the parent's axes first, then rotated. With a parent at (10, 0),
    // scale 2 and rotation 90, local (3, 0) becomes (6, 0), then (0, 6), and ends at world (10,
    // 6).
    Vec2 offset = Rotate({localPosition_.x * scale.x, localPosition_.y * scale.y}, parent_->rotation());
    return {base.x + offset.x, base.y + offset.y, base.z + localPosition_.z * scale.z};
}

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    Vec3 base = parent_->position();
    Vec3 scale = parent_->lossyScale();
    // Undoes position() in reverse order: world (10, 6) under that same parent gives (0, 6),
    // rotated back to (6, 0), divided by 2 to (3, 0).
    Vec2 offset = Rotate({world.x - base.x, world.y - base.y}, -parent_->rotation());
    // An axis with zero parent scale has no inverse; it gets local 0 rather than an infinity or
    // NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0 : a / b; };
    SetLocalPosition({safeDiv(offset.x, scale.x), safeDiv(offset.y, scale.y), safeDiv(world.z - base.z, scale.z)});
}

void Transform::SetRotation(float worldDegrees) {
    SetLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, because both are computed through the current parent.
    Vec3 world = position();
    float worldRotation = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Only position and rotation are preserved; the local scale stays, so the world scale may
    // change with the parent.
    if (keepWorldPosition) {
        SetPosition(world);
        SetRotation(worldRotation);
    }
    Changed();
    // Comes last, so lifecycle steps triggered by the change of activity see the finished link and
    // position. A root counts as having an active parent.
    owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // The index counts the siblings without this one: moving A of [A, B, C] to 2 inserts it after
    // [B, C], giving [B, C, A]. Out-of-range values go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Changed();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// --- GameObject --------------------------------------------------------------------------------

GameObject::GameObject(std::string n, bool live) : name(std::move(n)), live_(live) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto& engine = Engine::Current();
    // A child follows its parent's live state, whereas a new root is live at once unless a scene
    // is being built.
    bool live = parent ? parent->live_ : !engine.buildingScene();
    auto owned = std::make_unique<GameObject>(std::move(name), live);
    GameObject* raw = owned.get();
    engine.Adopt(std::move(owned));
    if (parent) raw->transform_.SetParent(&parent->transform_);
    return raw;
}

GameObject* GameObject::CreateChild(std::string childName) {
    auto owned = std::make_unique<GameObject>(std::move(childName), live_);
    GameObject* raw = owned.get();
    Engine::Current().Adopt(std::move(owned));
    raw->transform_.SetParent(&transform_);
    return raw;
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // Must precede the assignment, since Retag finds the old list through the current tag_. Before
    // adoption there is nothing to move: Adopt files the object under the tag it has then.
    if (adopted_) Engine::Current().Retag(this, tag);
    tag_ = std::move(tag);
}

GameObject* GameObject::parent() const { return transform_.parent() ? transform_.parent()->gameObject() : nullptr; }

GameObject* GameObject::GetChild(int index) const {
    auto* t = transform_.GetChild(index);
    return t ? t->gameObject() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t steps) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->steps_ = steps;
    // Added while its object is being destroyed (from an OnDisable or OnDestroy of the same pass):
    // it goes with the object, so it must leave the update lists with it.
    if (dead_) raw->destroyRequested_ = raw->dead_ = true;
    components_.push_back(std::move(component));
    Engine::Current().RegisterComponent(raw);
    // Otherwise waking is left to GoLive or to the RefreshActive that first activates the object.
    if (live_ && activeInHierarchy_) {
        raw->EnsureAwake();
        raw->UpdateLiveState();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes; the object becomes active later, when the
    // parent does.
    RefreshActive(parent() ? parent()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Before going live only the flag is recorded, and GoLive acts on it.
        if (live_) {
            // Indexed loops: lifecycle steps may add components or children.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (now) c->EnsureAwake();
                c->UpdateLiveState();
                if (!now) c->StopAllRoutines();
            }
        }
    }
    // Passes the stored flag, not `now`, because a lifecycle step above may have switched this
    // object again.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->owner_->RefreshActive(activeInHierarchy_);
}

// Wakes parents before their children. An inactive object is still marked live, so a later
// SetActive can wake it.
void GameObject::GoLive() {
    live_ = true;
    if (activeInHierarchy_) {
        for (size_t i = 0; i < components_.size(); ++i) {
            components_[i]->EnsureAwake();
            components_[i]->UpdateLiveState();
        }
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_->GoLive();
}

// Wakes nothing. It runs over all new roots before any GoLive, so that Find, which skips objects
// that are not live, already sees the whole scene from the first wake-up.
void GameObject::MarkLive() {
    live_ = true;
    for (auto* child : transform_.children_) child->owner_->MarkLive();
}

// Scans in creation order and returns the first match. An object whose destruction is merely
// requested still counts until the end of the frame.
GameObject* GameObject::Find(std::string_view n) {
    for (auto& o : Engine::Current().objects())
        if (o->live_ && o->activeInHierarchy_ && o->name == n) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto& engine = Engine::Current();
    // The engine keeps no list for the default tag, so this case needs a full scan.
    if (tag == kUntagged) {
        for (auto& o : engine.objects())
            if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
        return nullptr;
    }
    if (auto* list = engine.Tagged(tag))
        for (GameObject* o : *list)
            if (o->live_ && o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    // The matches are copied out, so the caller may retag or create objects while going through
    // them.
    std::vector<GameObject*> out;
    auto& engine = Engine::Current();
    if (tag == kUntagged) {
        for (auto& o : engine.objects())
            if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
        return out;
    }
    if (auto* list = engine.Tagged(tag))
        for (GameObject* o : *list)
            if (o->live_ && o->activeInHierarchy_) out.push_back(o);
    return out;
}

// The object stays until the end of a frame. A positive delay is measured in scaled game time;
// zero or less queues it for the current frame's destruction pass.
void Destroy(GameObject* object, float delay) {
    if (object) Engine::Current().RequestDestroy(object, delay);
}

// Its routines stop at once, but OnDestroy and the removal wait for the end of the frame.
void Destroy(Component* component) {
    if (component) Engine::Current().RequestDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    // A scene load looks only at the root's flag, so marking a child keeps its whole tree. An
    // object later moved under another root follows that root's flag.
    object->persistent_ = true;
}

}  // namespace mirello
