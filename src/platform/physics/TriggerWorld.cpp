#include "platform/physics/TriggerWorld.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Log.hpp"

namespace mirello {

namespace {

// Low bits: slot index + 1 (so no id is 0); high bits: the slot's generation.
constexpr int kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxSlots = kIndexMask;
constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

// A static box covering more buckets than this is tested against every mover directly; a border
// or a whole-field sensor is cheaper that way than smeared over hundreds of buckets.
constexpr int64_t kMaxCellsPerStatic = 1024;

// Cell coordinates are clamped to this range so absurdly far boxes still land in some bucket.
// Clamping is monotonic, so two overlapping boxes still share a bucket after it.
constexpr double kCellLimit = double(1 << 30);

// Cells never use the coordinate INT32_MIN, so this key is free to mark an empty table slot.
constexpr uint64_t kEmptyKey = 0x8000000080000000ull;

uint64_t CellKey(int32_t cx, int32_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }

size_t CellHash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return size_t(key);
}

uint64_t PairKey(ColliderId x, ColliderId y) {
    if (x > y) std::swap(x, y);
    return (uint64_t(x) << 32) | y;
}

Contact ContactOf(uint64_t key, ContactPhase phase) {
    return {ColliderId(key >> 32), ColliderId(key & 0xffffffffu), phase};
}

int32_t ToCell(double v) {
    // NaN fails both tests and goes to the low edge; such a box overlaps nothing anyway.
    if (!(v > -kCellLimit)) return int32_t(-kCellLimit);
    if (!(v < kCellLimit)) return int32_t(kCellLimit);
    return int32_t(v);
}

bool HasArea(const Aabb& b) { return b.minX < b.maxX && b.minY < b.maxY; }

Aabb Normalised(Aabb box) {
    if (box.minX > box.maxX) std::swap(box.minX, box.maxX);
    if (box.minY > box.maxY) std::swap(box.minY, box.maxY);
    return box;
}

float PowerOfTwoAtLeast(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) return TriggerWorld::kDefaultCellSize;
    int exp = 0;
    float m = std::frexp(size, &exp);  // size = m * 2^exp, m in [0.5, 1)
    return m == 0.5f ? size : std::ldexp(1.0f, exp);
}

}  // namespace

TriggerWorld::TriggerWorld(float cellSize)
    : cellSize_(PowerOfTwoAtLeast(cellSize)), invCellSize_(1.0 / double(cellSize_)) {
    cells_.keys.assign(64, kEmptyKey);
    cells_.buckets.assign(64, 0);
}

// --- ids ---------------------------------------------------------------------------------------

TriggerWorld::Slot* TriggerWorld::Find(ColliderId id) {
    return const_cast<Slot*>(static_cast<const TriggerWorld*>(this)->Find(id));
}

const TriggerWorld::Slot* TriggerWorld::Find(ColliderId id) const {
    uint32_t low = id & kIndexMask;
    if (low == 0 || low > slots_.size()) return nullptr;
    const Slot& slot = slots_[low - 1];
    if (!slot.alive || slot.generation != (id >> kIndexBits)) return nullptr;
    return &slot;
}

ColliderId TriggerWorld::IdOf(uint32_t slot) const { return (slots_[slot].generation << kIndexBits) | (slot + 1); }

bool TriggerWorld::IsValid(ColliderId id) const { return Find(id) != nullptr; }

ColliderId TriggerWorld::Add(Aabb box, bool moving, bool enabled) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else if (slots_.size() < kMaxSlots) {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
        stamps_.push_back(0);
    } else {
        Log::Error("TriggerWorld: out of collider ids");
        return 0;
    }
    Slot& slot = slots_[index];
    slot.box = Normalised(box);
    slot.alive = true;
    slot.moving = moving;
    slot.enabled = enabled;
    slot.link = Slot::Link::None;
    ++count_;
    if (enabled) Link(index);
    return IdOf(index);
}

void TriggerWorld::Remove(ColliderId id, std::vector<Contact>& ended) {
    Slot* slot = Find(id);
    if (!slot) return;
    uint32_t index = uint32_t(slot - slots_.data());
    EndContactsOf(id, ended);
    Unlink(index);
    slot->alive = false;
    slot->enabled = false;
    --count_;
    // A slot whose generation would wrap is retired, so no old id can ever come back to life.
    if (slot->generation < kMaxGeneration) {
        ++slot->generation;
        free_.push_back(index);
    }
}

void TriggerWorld::SetBox(ColliderId id, Aabb box) {
    Slot* slot = Find(id);
    if (!slot) return;
    uint32_t index = uint32_t(slot - slots_.data());
    if (slot->enabled && !slot->moving) {
        Unlink(index);
        slot->box = Normalised(box);
        Link(index);
    } else {
        slot->box = Normalised(box);
    }
}

void TriggerWorld::SetEnabled(ColliderId id, bool enabled, std::vector<Contact>& ended) {
    Slot* slot = Find(id);
    if (!slot || slot->enabled == enabled) return;
    uint32_t index = uint32_t(slot - slots_.data());
    if (enabled) {
        slot->enabled = true;
        Link(index);
    } else {
        EndContactsOf(id, ended);
        Unlink(index);
        slot->enabled = false;
    }
}

void TriggerWorld::SetMoving(ColliderId id, bool moving) {
    Slot* slot = Find(id);
    if (!slot || slot->moving == moving) return;
    uint32_t index = uint32_t(slot - slots_.data());
    Unlink(index);
    slot->moving = moving;
    if (slot->enabled) Link(index);
}

bool TriggerWorld::IsEnabled(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot && slot->enabled;
}

bool TriggerWorld::IsMoving(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot && slot->moving;
}

Aabb TriggerWorld::Box(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->box : Aabb{0, 0, 0, 0};
}

size_t TriggerWorld::Count() const { return count_; }

void TriggerWorld::EndContactsOf(ColliderId id, std::vector<Contact>& ended) {
    // Kept in order, so what remains is still sorted for the next step's merge.
    auto keep = pairs_.begin();
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (ColliderId(*it >> 32) == id || ColliderId(*it & 0xffffffffu) == id) {
            ended.push_back(ContactOf(*it, ContactPhase::End));
        } else {
            *keep++ = *it;
        }
    }
    pairs_.erase(keep, pairs_.end());
}

// --- broad phase -------------------------------------------------------------------------------

void TriggerWorld::CellRange(const Aabb& box, int32_t& cx0, int32_t& cy0, int32_t& cx1, int32_t& cy1) const {
    // Exact in double for any float and a power-of-two cell. A box ending exactly on a cell line
    // does not reach into the next cell: its interior stops short of it.
    auto low = [&](float v) { return ToCell(std::floor(double(v) * invCellSize_)); };
    auto high = [&](float v, int32_t lo) {
        double scaled = double(v) * invCellSize_;
        double cell = std::floor(scaled);
        if (cell == scaled) cell -= 1.0;
        return std::max(lo, ToCell(cell));
    };
    cx0 = low(box.minX);
    cy0 = low(box.minY);
    cx1 = high(box.maxX, cx0);
    cy1 = high(box.maxY, cy0);
}

std::vector<TriggerWorld::Entry>* TriggerWorld::Bucket(int32_t cx, int32_t cy) const {
    uint64_t key = CellKey(cx, cy);
    size_t mask = cells_.keys.size() - 1;
    for (size_t i = CellHash(key) & mask;; i = (i + 1) & mask) {
        uint64_t k = cells_.keys[i];
        if (k == key) return const_cast<std::vector<Entry>*>(&bucketEntries_[cells_.buckets[i]]);
        if (k == kEmptyKey) return nullptr;
    }
}

std::vector<TriggerWorld::Entry>& TriggerWorld::BucketForInsert(int32_t cx, int32_t cy) {
    if ((cells_.used + 1) * 2 > cells_.keys.size()) GrowCells();
    uint64_t key = CellKey(cx, cy);
    size_t mask = cells_.keys.size() - 1;
    for (size_t i = CellHash(key) & mask;; i = (i + 1) & mask) {
        uint64_t k = cells_.keys[i];
        if (k == key) return bucketEntries_[cells_.buckets[i]];
        if (k == kEmptyKey) {
            // Cells are never taken out: a wall piece that is shot away leaves an empty bucket
            // behind, and the field has only so many cells.
            cells_.keys[i] = key;
            cells_.buckets[i] = uint32_t(bucketEntries_.size());
            ++cells_.used;
            bucketEntries_.emplace_back();
            return bucketEntries_.back();
        }
    }
}

void TriggerWorld::GrowCells() {
    std::vector<uint64_t> keys(cells_.keys.size() * 2, kEmptyKey);
    std::vector<uint32_t> buckets(keys.size(), 0);
    size_t mask = keys.size() - 1;
    for (size_t j = 0; j < cells_.keys.size(); ++j) {
        if (cells_.keys[j] == kEmptyKey) continue;
        size_t i = CellHash(cells_.keys[j]) & mask;
        while (keys[i] != kEmptyKey) i = (i + 1) & mask;
        keys[i] = cells_.keys[j];
        buckets[i] = cells_.buckets[j];
    }
    cells_.keys = std::move(keys);
    cells_.buckets = std::move(buckets);
}

void TriggerWorld::Link(uint32_t index) {
    Slot& slot = slots_[index];
    if (slot.moving) {
        slot.link = Slot::Link::Moving;
        slot.linkIndex = uint32_t(movers_.size());
        movers_.push_back(index);
        return;
    }
    // A static with no area can never overlap; leaving it out lets the bucket test skip that check.
    if (!HasArea(slot.box)) return;
    CellRange(slot.box, slot.cx0, slot.cy0, slot.cx1, slot.cy1);
    int64_t cells = (int64_t(slot.cx1) - slot.cx0 + 1) * (int64_t(slot.cy1) - slot.cy0 + 1);
    if (cells > kMaxCellsPerStatic) {
        slot.link = Slot::Link::Oversized;
        slot.linkIndex = uint32_t(oversized_.size());
        oversized_.push_back(index);
        return;
    }
    slot.link = Slot::Link::Grid;
    ColliderId id = IdOf(index);
    for (int32_t cy = slot.cy0; cy <= slot.cy1; ++cy) {
        for (int32_t cx = slot.cx0; cx <= slot.cx1; ++cx) BucketForInsert(cx, cy).push_back({slot.box, id});
    }
}

void TriggerWorld::Unlink(uint32_t index) {
    Slot& slot = slots_[index];
    auto dropFromList = [&](std::vector<uint32_t>& list) {
        uint32_t moved = list.back();
        list[slot.linkIndex] = moved;
        slots_[moved].linkIndex = slot.linkIndex;
        list.pop_back();
    };
    switch (slot.link) {
        case Slot::Link::None: break;
        case Slot::Link::Moving: dropFromList(movers_); break;
        case Slot::Link::Oversized: dropFromList(oversized_); break;
        case Slot::Link::Grid: {
            ColliderId id = IdOf(index);
            for (int32_t cy = slot.cy0; cy <= slot.cy1; ++cy) {
                for (int32_t cx = slot.cx0; cx <= slot.cx1; ++cx) {
                    std::vector<Entry>* bucket = Bucket(cx, cy);
                    if (!bucket) continue;
                    for (size_t i = 0; i < bucket->size(); ++i) {
                        if ((*bucket)[i].id != id) continue;
                        (*bucket)[i] = bucket->back();
                        bucket->pop_back();
                        break;
                    }
                }
            }
            break;
        }
    }
    slot.link = Slot::Link::None;
}

uint32_t TriggerWorld::NextStamp() const {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

template <class Visit>
void TriggerWorld::VisitStatics(const Aabb& box, Visit&& visit) const {
    if (!HasArea(box)) return;
    uint32_t stamp = NextStamp();
    // A static in several buckets is met once: the stamp marks it as already reported. Only hits
    // are stamped, since a box that misses in one bucket misses in all of them.
    auto test = [&](const Entry& e) {
        uint32_t& seen = stamps_[(e.id & kIndexMask) - 1];
        // Both boxes have area here, so four tests decide; & keeps the packed field free of branches.
        bool hit =
            (e.box.minX < box.maxX) & (box.minX < e.box.maxX) & (e.box.minY < box.maxY) & (box.minY < e.box.maxY);
        if (hit && seen != stamp) {
            seen = stamp;
            visit(e.id);
        }
    };
    int32_t cx0, cy0, cx1, cy1;
    CellRange(box, cx0, cy0, cx1, cy1);
    int64_t cells = (int64_t(cx1) - cx0 + 1) * (int64_t(cy1) - cy0 + 1);
    if (cells > int64_t(cells_.used)) {
        // Covers more cells than exist: walking the buckets we have is cheaper.
        for (const auto& bucket : bucketEntries_) {
            for (const Entry& e : bucket) test(e);
        }
    } else {
        for (int32_t cy = cy0; cy <= cy1; ++cy) {
            for (int32_t cx = cx0; cx <= cx1; ++cx) {
                if (const std::vector<Entry>* bucket = Bucket(cx, cy)) {
                    for (const Entry& e : *bucket) test(e);
                }
            }
        }
    }
    for (uint32_t s : oversized_) {
        if (Overlap(slots_[s].box, box)) visit(IdOf(s));
    }
}

// --- stepping ----------------------------------------------------------------------------------

void TriggerWorld::Step(std::vector<Contact>& out) {
    nextPairs_.clear();
    for (uint32_t m : movers_) {
        ColliderId mid = IdOf(m);
        VisitStatics(slots_[m].box, [&](ColliderId s) { nextPairs_.push_back(PairKey(mid, s)); });
    }

    // Movers against each other: sweep along x, so the cost follows the pairs that are close.
    sweep_.assign(movers_.begin(), movers_.end());
    // A NaN edge would break the sort's ordering; such a box overlaps nothing, so it goes last.
    auto sweepKey = [&](uint32_t s) {
        float x = slots_[s].box.minX;
        return x == x ? x : std::numeric_limits<float>::infinity();
    };
    std::sort(sweep_.begin(), sweep_.end(), [&](uint32_t l, uint32_t r) {
        float lx = sweepKey(l), rx = sweepKey(r);
        return lx < rx || (lx == rx && l < r);
    });
    for (size_t i = 0; i < sweep_.size(); ++i) {
        const Aabb& a = slots_[sweep_[i]].box;
        for (size_t j = i + 1; j < sweep_.size(); ++j) {
            const Aabb& b = slots_[sweep_[j]].box;
            if (!(b.minX < a.maxX)) break;
            if (Overlap(a, b)) nextPairs_.push_back(PairKey(IdOf(sweep_[i]), IdOf(sweep_[j])));
        }
    }
    std::sort(nextPairs_.begin(), nextPairs_.end());

    // Both lists are sorted: one merge gives Begin, Stay and End in (a, b) order.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i] < nextPairs_[j])) {
            out.push_back(ContactOf(pairs_[i++], ContactPhase::End));
        } else if (i == pairs_.size() || nextPairs_[j] < pairs_[i]) {
            out.push_back(ContactOf(nextPairs_[j++], ContactPhase::Begin));
        } else {
            out.push_back(ContactOf(nextPairs_[j++], ContactPhase::Stay));
            ++i;
        }
    }
    pairs_.swap(nextPairs_);
}

void TriggerWorld::Query(Aabb box, std::vector<ColliderId>& out) const {
    out.clear();
    box = Normalised(box);
    VisitStatics(box, [&](ColliderId s) { out.push_back(s); });
    for (uint32_t m : movers_) {
        if (Overlap(slots_[m].box, box)) out.push_back(IdOf(m));
    }
    std::sort(out.begin(), out.end());
}

std::vector<ColliderId> TriggerWorld::Query(Aabb box) const {
    std::vector<ColliderId> out;
    Query(box, out);
    return out;
}

}  // namespace mirello
