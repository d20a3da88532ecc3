#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirello {

// World units. Two boxes overlap only when their interiors intersect: boxes that merely share an
// edge or a corner do not, so a tank parked flush against a row of blocks is not inside any of them.
// A box with no area (or with a NaN corner) therefore overlaps nothing. Corners given the wrong way
// round are put right when the box is stored.
struct Aabb {
    float minX, minY, maxX, maxY;
};

using ColliderId = uint32_t;  // 0 is never a valid id
enum class ContactPhase { Begin, Stay, End };
struct Contact {
    ColliderId a, b;  // a < b
    ContactPhase phase;
};

// Box triggers with contact begin/stay/end. Static colliders never meet each other, so a step costs
// in proportion to the moving ones: statics live in a hashed grid of buckets that is kept up to date
// as they are added, moved or removed, and each moving collider only looks at the buckets it covers.
//
// Everything that reports contacts reports them sorted by (a, b), and Query returns ids in
// ascending order, so a replay from the same seed sees the same order whatever the insertion
// history of the grid was.
//
// An id carries its slot's generation; once a slot is freed its old ids are dead for good, and any
// call given a dead or unknown id does nothing.
class TriggerWorld {
public:
    static constexpr float kDefaultCellSize = 64.0f;

    // The bucket size is rounded up to a power of two so that a box's cells are computed exactly.
    TriggerWorld() : TriggerWorld(kDefaultCellSize) {}
    explicit TriggerWorld(float cellSize);

    // Interiors intersect; the last four tests keep a box with no width or height out.
    static bool Overlap(const Aabb& a, const Aabb& b) {
        return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY && a.minX < a.maxX &&
               a.minY < a.maxY && b.minX < b.maxX && b.minY < b.maxY;
    }

    // Returns 0 only if the world is out of ids.
    ColliderId Add(Aabb box, bool moving, bool enabled = true);
    void Remove(ColliderId id, std::vector<Contact>& ended);  // ends its contacts now (phase End)
    // Moves/resizes; contacts change at the next Step (Query sees the new box at once).
    void SetBox(ColliderId id, Aabb box);
    void SetEnabled(ColliderId id, bool enabled, std::vector<Contact>& ended);  // disabling ends contacts now
    void SetMoving(ColliderId id, bool moving);
    bool IsEnabled(ColliderId) const;
    bool IsMoving(ColliderId) const;
    Aabb Box(ColliderId) const;  // all zero for a dead id
    bool IsValid(ColliderId) const;

    // Finds this step's overlapping pairs of enabled colliders where at least one is moving,
    // compares with the last step, and appends Begin (new pair), Stay (still touching), End (no longer).
    void Step(std::vector<Contact>& out);
    std::vector<ColliderId> Query(Aabb box) const;             // enabled colliders overlapping box
    void Query(Aabb box, std::vector<ColliderId>& out) const;  // same, into a reused vector
    size_t Count() const;                                      // live colliders, enabled or not

    float cellSize() const { return cellSize_; }

private:
    struct Slot {
        Aabb box{};
        uint32_t generation = 0;
        bool alive = false, moving = false, enabled = false;
        // Where the collider is linked: in the moving list, in grid cells, or in the oversized list.
        enum class Link : uint8_t { None, Moving, Grid, Oversized } link = Link::None;
        uint32_t linkIndex = 0;                      // position in movers_ or oversized_
        int32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // grid cells covered, inclusive
    };
    // Boxes and ids are copied into the buckets so the hot loop reads one contiguous array.
    struct Entry {
        Aabb box;
        ColliderId id;
    };
    struct CellTable {
        std::vector<uint64_t> keys;
        std::vector<uint32_t> buckets;  // index into bucketEntries_
        size_t used = 0;
    };

    float cellSize_;
    double invCellSize_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t count_ = 0;

    std::vector<uint32_t> movers_;     // enabled moving colliders
    std::vector<uint32_t> oversized_;  // enabled statics too big for the grid
    CellTable cells_;
    std::vector<std::vector<Entry>> bucketEntries_;

    std::vector<uint64_t> pairs_, nextPairs_;  // sorted (a << 32 | b)
    std::vector<uint32_t> sweep_;
    mutable std::vector<uint32_t> stamps_;
    mutable uint32_t stamp_ = 0;

    Slot* Find(ColliderId id);
    const Slot* Find(ColliderId id) const;
    ColliderId IdOf(uint32_t slot) const;
    void Link(uint32_t slot);
    void Unlink(uint32_t slot);
    void CellRange(const Aabb& box, int32_t& cx0, int32_t& cy0, int32_t& cx1, int32_t& cy1) const;
    std::vector<Entry>* Bucket(int32_t cx, int32_t cy) const;
    std::vector<Entry>& BucketForInsert(int32_t cx, int32_t cy);
    void GrowCells();
    uint32_t NextStamp() const;
    void EndContactsOf(ColliderId id, std::vector<Contact>& ended);
    template <class Visit>
    void VisitStatics(const Aabb& box, Visit&& visit) const;
};

}  // namespace mirello
