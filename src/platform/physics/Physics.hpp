#pragma once
#include <unordered_map>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/TriggerWorld.hpp"

namespace mirello {

// A box trigger on its object: size and offset in the object's space, scaled with it. Moving
// colliders (tanks, bullets, the boat) meet everything; static ones (blocks, borders, the base,
// bonuses) only meet moving ones. Disabling it, or deactivating its object, ends its contacts.
class BoxCollider : public Component {
public:
    Vec2 size{32, 32};
    Vec2 offset{};
    bool moving = false;

    void SetSize(Vec2 s);
    void SetOffset(Vec2 o);
    void SetMoving(bool m);
    Aabb WorldBox() const;
    ColliderId id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    ColliderId id_ = 0;
    uint64_t syncedVersion_ = ~0ull;
};

// Runs the trigger world after every fixed step and delivers contacts to both objects.
class PhysicsSystem {
public:
    void Step();
    TriggerWorld& world() { return world_; }
    BoxCollider* Find(ColliderId id) const;
    size_t colliderCount() const { return colliders_.size(); }

private:
    friend class BoxCollider;
    TriggerWorld world_;
    std::vector<BoxCollider*> colliders_;
    // Beside each of colliders_, its transform's version: the check every step for a box that has
    // not moved reads one word instead of going through the collider and its object.
    struct Watch {
        const uint64_t* version;
        uint64_t synced;
    };
    std::vector<Watch> watches_;
    std::unordered_map<ColliderId, size_t> index_;
    std::vector<Contact> contacts_, ended_;
    size_t next_ = 0;  // the first of contacts_ not yet handed out
    std::vector<uint64_t> unheard_;
    struct EndedPair {
        BoxCollider* a;
        BoxCollider* b;
        bool unheard;  // began in this step and was not handed out yet: heard beginning first
    };
    // Contacts ended while another contact is being delivered wait until both its sides heard it.
    std::vector<EndedPair> deferredEnds_;
    int delivering_ = 0;
    void DeliverEnd(const EndedPair& pair);
    void FlushEnds();

    void Register(BoxCollider* collider);
    void Unregister(BoxCollider* collider);
    void Sync(BoxCollider* collider);
    // Its size or offset changed: the next step takes its box afresh.
    void Resize(BoxCollider* collider);
    void Deliver(const Contact& contact);
};

}  // namespace mirello
