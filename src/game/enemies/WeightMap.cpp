#include "game/enemies/WeightMap.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "game/map/Passability.hpp"

namespace mirello {

namespace {
constexpr int32_t kBlocked = -2;
constexpr int32_t kUnreached = -1;

// What a cell weighs before the wave, by its code alone: every code outside the table blocks.
constexpr size_t kTableCodes = 32;
constexpr std::array<int32_t, kTableCodes> kTerrainWeights = [] {
    std::array<int32_t, kTableCodes> weights{};
    for (size_t code = 0; code < kTableCodes; ++code)
        weights[code] = FreeForEnemy(static_cast<int32_t>(code)) ? kUnreached : kBlocked;
    return weights;
}();
static_assert(!FreeForEnemy(block::kEnemyAnchor) && !FreeForEnemy(block::kEnemyBody));

constexpr int32_t TerrainWeight(int32_t code) {
    const uint32_t c = static_cast<uint32_t>(code);
    return c < kTableCodes ? kTerrainWeights[c] : kBlocked;
}

// A cell a move may cross beside its destination: neither blocked nor the target's anchor.
constexpr bool Crossable(int32_t weight) { return weight != kBlocked && weight != 0; }

// The weights in one block framed by blocked cells, one column on the left, two on the right, two
// rows below and one above: every cell a move reads lies inside the frame, and a move that would
// leave the map meets a blocked cell there, so no move needs a bounds test of its own.
class FramedWeights {
public:
    FramedWeights(int32_t rows, int32_t columns)
        : rows_(rows),
          columns_(columns),
          stride_(columns + 3),
          cells_(static_cast<size_t>(rows + 3) * stride_, kBlocked) {}
    explicit FramedWeights(const Grid& weights) : FramedWeights(weights.rows(), weights.columns()) {
        for (int32_t y = 0; y < rows_; ++y)
            for (int32_t x = 0; x < columns_; ++x) cells_[Index(x, y)] = weights.At(y, x);
    }

    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    int32_t stride() const { return stride_; }
    bool InMap(int32_t x, int32_t y) const { return x >= 0 && x < columns_ && y >= 0 && y < rows_; }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y + 2) * static_cast<size_t>(stride_) + static_cast<size_t>(x + 1);
    }
    int32_t* data() { return cells_.data(); }
    // Writes outside the map do nothing, as on a Grid.
    void Set(int32_t x, int32_t y, int32_t weight) {
        if (InMap(x, y)) cells_[Index(x, y)] = weight;
    }

    Grid ToGrid() const {
        Grid out(rows_, columns_);
        for (int32_t y = 0; y < rows_; ++y)
            std::copy_n(cells_.data() + Index(0, y), columns_, out.data() + static_cast<size_t>(y) * columns_);
        return out;
    }

private:
    int32_t rows_, columns_, stride_;
    std::vector<int32_t> cells_;
};

// The terrain's weights of one grid, kept for the next map built on the same grid: the enemies of
// a frame, and every step taken while nothing on the field changed, seed from the same terrain.
struct SeededTerrain {
    Grid from;
    FramedWeights weights{0, 0};
};

const FramedWeights& TerrainOf(const Grid& map) {
    thread_local SeededTerrain kept;
    if (kept.from == map) return kept.weights;
    kept.from = map;
    kept.weights = FramedWeights(map.rows(), map.columns());
    const int32_t columns = map.columns();
    for (int32_t y = 0; y < map.rows(); ++y) {
        const int32_t* in = map.data() + static_cast<size_t>(y) * columns;
        int32_t* out = kept.weights.data() + kept.weights.Index(0, y);
        for (int32_t x = 0; x < columns; ++x) out[x] = TerrainWeight(in[x]);
    }
    return kept.weights;
}

FramedWeights Seed(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    FramedWeights weights = TerrainOf(map);
    // The moving tank's own footprint: its anchor by its cell, its body anywhere on the row below
    // the anchor or the column right of it.
    auto open = [&](int32_t x, int32_t y, int32_t code) {
        if (map.At(y, x, block::kEmpty) == code) weights.Set(x, y, kUnreached);
    };
    open(startX, startY, block::kEnemyAnchor);
    if (startY - 1 >= 0 && startY - 1 < map.rows())
        for (int32_t x = 0; x < map.columns(); ++x) open(x, startY - 1, block::kEnemyBody);
    if (startX + 1 >= 0 && startX + 1 < map.columns())
        for (int32_t y = 0; y < map.rows(); ++y) open(startX + 1, y, block::kEnemyBody);
    // The target's footprint is open whatever the grid holds there: the player's tank stands on it.
    weights.Set(targetX, targetY, 0);
    weights.Set(targetX + 1, targetY, kUnreached);
    weights.Set(targetX, targetY - 1, kUnreached);
    weights.Set(targetX + 1, targetY - 1, kUnreached);
    return weights;
}

// The same wave as sweeping the whole map again and again, without the sweeps. A sweep expands the
// cells holding its step, and those are exactly the cells the sweep before wrote: every move writes
// a neighbour of the cell it starts from, so a cell's weight always has the parity of its distance
// from the target, and no sweep can write (or overwrite) a cell holding its own step. The same
// parity keeps the order of a sweep's expansions from mattering: the cells a move tests either
// cannot change during the sweep or can only become the weight the move itself would write, and the
// target's anchor, which a down or right move may overwrite, is never read by a move of that sweep
// that could still apply. So each sweep works through the cells the last one wrote, in any order,
// and a sweep that writes nothing ends the wave. No cell may hold more than 0 before the wave.
void Spread(FramedWeights& weights, int32_t startX, int32_t startY) {
    const int32_t rows = weights.rows(), columns = weights.columns();
    const int64_t lastStep = static_cast<int64_t>(rows) * columns;
    const ptrdiff_t up = weights.stride(), down = -up, right = 1, left = -1;
    int32_t* w = weights.data();
    // A start outside the map is never reached; it reads a frame cell that never changes.
    const int32_t* start = weights.InMap(startX, startY) ? w + weights.Index(startX, startY) : nullptr;

    // The cells to expand, sweep after sweep: [head, sweepEnd) is the current sweep.
    std::vector<int32_t*> queue;
    queue.reserve(static_cast<size_t>(lastStep) + 1);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
            if (w[weights.Index(x, y)] == 0) queue.push_back(w + weights.Index(x, y));

    size_t head = 0;
    for (int32_t step = 0;;) {
        const int32_t next = step + 1;
        for (const size_t sweepEnd = queue.size(); head < sweepEnd; ++head) {
            int32_t* c = queue[head];
            if (c[left] == kUnreached && Crossable(c[left + down])) {
                c[left] = next;
                queue.push_back(c + left);
            }
            // Down and right do not test their destination; one written in this sweep is queued once.
            if (c[2 * down] == kUnreached && c[right + down] == kUnreached && Crossable(c[right + 2 * down]) &&
                c[down] != next) {
                c[down] = next;
                queue.push_back(c + down);
            }
            if (c[2 * right] == kUnreached && c[right + down] == kUnreached && Crossable(c[2 * right + down]) &&
                c[right] != next) {
                c[right] = next;
                queue.push_back(c + right);
            }
            if (c[up] == kUnreached && Crossable(c[up + right])) {
                c[up] = next;
                queue.push_back(c + up);
            }
        }
        step = next;
        if ((start && *start != kUnreached) || step > lastStep || head == queue.size()) break;
    }
}
}  // namespace

Grid SeedWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    return Seed(map, startX, startY, targetX, targetY).ToGrid();
}

void SpreadWave(Grid& weights, int32_t startX, int32_t startY) {
    FramedWeights framed(weights);
    Spread(framed, startX, startY);
    weights = framed.ToGrid();
}

Grid BuildWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    FramedWeights weights = Seed(map, startX, startY, targetX, targetY);
    Spread(weights, startX, startY);
    return weights.ToGrid();
}

}  // namespace mirello
