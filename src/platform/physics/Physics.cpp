#include "platform/physics/Physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
uint64_t PairKey(const Contact& c) { return (uint64_t(c.a) << 32) | c.b; }
}  // namespace

// --- BoxCollider -------------------------------------------------------------------------------

void BoxCollider::SetSize(Vec2 s) {
    size = s;
    syncedVersion_ = ~0ull;
    if (id_) Engine::Current().physics().Resize(this);
}

void BoxCollider::SetOffset(Vec2 o) {
    offset = o;
    syncedVersion_ = ~0ull;
    if (id_) Engine::Current().physics().Resize(this);
}

void BoxCollider::SetMoving(bool m) {
    moving = m;
    if (id_) Engine::Current().physics().world().SetMoving(id_, m);
}

Aabb BoxCollider::WorldBox() const {
    auto& t = gameObject()->transform();
    Vec3 scale = t.lossyScale();
    Vec3 pos = t.position();
    float rot = t.rotation();
    float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
    float ox = offset.x * scale.x, oy = offset.y * scale.y;
    float r = rot * 3.14159265358979323846f / 180.0f, c = std::cos(r), s = std::sin(r);
    float cx = pos.x + ox * c - oy * s, cy = pos.y + ox * s + oy * c;
    // The bounding box of the turned box; exact for quarter turns, which is all tanks do.
    float hw = 0.5f * (std::abs(w * c) + std::abs(h * s)), hh = 0.5f * (std::abs(w * s) + std::abs(h * c));
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

void BoxCollider::OnEnable() { Engine::Current().physics().Register(this); }

void BoxCollider::OnDisable() { Engine::Current().physics().Unregister(this); }

// --- PhysicsSystem -----------------------------------------------------------------------------

void PhysicsSystem::Register(BoxCollider* collider) {
    if (collider->id_) return;
    collider->id_ = world_.Add(collider->WorldBox(), collider->moving, true);
    collider->syncedVersion_ = collider->gameObject()->transform().version();
    index_[collider->id_] = colliders_.size();
    colliders_.push_back(collider);
    watches_.push_back({&collider->gameObject()->transform().version_, collider->syncedVersion_});
}

void PhysicsSystem::Resize(BoxCollider* collider) {
    auto it = index_.find(collider->id_);
    if (it != index_.end()) watches_[it->second].synced = ~0ull;
}

void PhysicsSystem::Unregister(BoxCollider* collider) {
    if (!collider->id_) return;
    ColliderId id = collider->id_;
    auto it = index_.find(id);
    if (it != index_.end()) {
        size_t i = it->second;
        colliders_[i] = colliders_.back();
        watches_[i] = watches_.back();
        index_[colliders_[i]->id_] = i;
        colliders_.pop_back();
        watches_.pop_back();
        index_.erase(id);
    }
    ended_.clear();
    world_.Remove(id, ended_);
    // Its contacts of this step still to be handed out are taken out of the list and end here: one
    // that began in this step is heard beginning first, one that ends in it is heard ending. A stay
    // is not heard; its contact ends now.
    unheard_.clear();
    for (size_t k = next_; k < contacts_.size(); ++k) {
        Contact& c = contacts_[k];
        if (c.a != id && c.b != id) continue;
        if (c.phase == ContactPhase::Begin) unheard_.push_back(PairKey(c));
        if (c.phase == ContactPhase::End) ended_.push_back(c);
        c.a = c.b = 0;
    }
    // Both sides hear the end while the leaving collider can still be named.
    for (auto& contact : ended_) {
        BoxCollider* a = contact.a == id ? collider : Find(contact.a);
        BoxCollider* b = contact.b == id ? collider : Find(contact.b);
        bool unheard = std::binary_search(unheard_.begin(), unheard_.end(), PairKey(contact));
        if (a && b) deferredEnds_.push_back({a, b, unheard});
    }
    ended_.clear();
    collider->id_ = 0;
    if (delivering_ == 0) FlushEnds();
}

void PhysicsSystem::DeliverEnd(const EndedPair& pair) {
    for (bool begin : {true, false}) {
        if (begin && !pair.unheard) continue;
        for (auto [self, other] : {std::pair{pair.a, pair.b}, std::pair{pair.b, pair.a}}) {
            auto* o = self->gameObject();
            for (size_t k = 0; k < o->components().size(); ++k) {
                Component* comp = o->components()[k].get();
                if (begin)
                    comp->OnTriggerEnter(*other);
                else
                    comp->OnTriggerExit(*other);
            }
        }
    }
}

void PhysicsSystem::FlushEnds() {
    // Colliders named here are still alive: components are only freed at the end of the frame.
    while (!deferredEnds_.empty()) {
        auto pending = std::exchange(deferredEnds_, {});
        ++delivering_;
        for (auto& e : pending) DeliverEnd(e);
        --delivering_;
    }
}

BoxCollider* PhysicsSystem::Find(ColliderId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : colliders_[it->second];
}

void PhysicsSystem::Sync(BoxCollider* collider) {
    uint64_t v = collider->gameObject()->transform().version();
    if (v == collider->syncedVersion_) return;
    collider->syncedVersion_ = v;
    world_.SetBox(collider->id_, collider->WorldBox());
}

void PhysicsSystem::Step() {
    for (size_t k = 0; k < colliders_.size(); ++k) {
        Watch& watch = watches_[k];
        if (*watch.version == watch.synced) continue;
        watch.synced = *watch.version;
        Sync(colliders_[k]);
    }
    contacts_.clear();
    world_.Step(contacts_);
    // By index: a collider switched off on the way takes its contacts still to come out of the list.
    for (size_t k = 0; k < contacts_.size(); ++k) {
        next_ = k + 1;
        Contact contact = contacts_[k];
        Deliver(contact);
    }
    contacts_.clear();
    next_ = 0;
}

void PhysicsSystem::Deliver(const Contact& contact) {
    // A handler earlier in this step may have switched either collider off.
    BoxCollider* a = Find(contact.a);
    BoxCollider* b = Find(contact.b);
    if (!a || !b) return;
    // Both sides hear this contact even if a handler of the first switches a collider off;
    // the ends that causes follow right after.
    ++delivering_;
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        auto* o = self->gameObject();
        for (size_t k = 0; k < o->components().size(); ++k) {
            Component* comp = o->components()[k].get();
            switch (contact.phase) {
                case ContactPhase::Begin: comp->OnTriggerEnter(*other); break;
                case ContactPhase::Stay: comp->OnTriggerStay(*other); break;
                case ContactPhase::End: comp->OnTriggerExit(*other); break;
            }
        }
    }
    --delivering_;
    if (delivering_ == 0) FlushEnds();
}

}  // namespace mirello
