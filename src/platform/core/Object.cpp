/*
 * Gives each object a slot in one global table, reusing the last freed slot first. A lookup
 * succeeds only while its generation matches the slot's.
 */
#include "platform/core/Object.hpp"

namespace mirello {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};
SlotTable& Table() {
    static SlotTable table;
    return table;
}
}  // namespace

Object::Object() {
    auto& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = Table();
    auto& s = t.slots[slot_];
    s.object = nullptr;
    // Skips 0 on wrap-around, since Ref uses it for none. A Ref to slot 3, generation 1 stays null
    // after reuse at generation 2.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    auto& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace mirello
