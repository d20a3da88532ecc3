#include "game/enemies/WeightMap.hpp"

#include <algorithm>
#include <vector>

#include "game/map/Passability.hpp"

namespace mirello {

namespace {
constexpr int32_t kBlocked = -2;
constexpr int32_t kUnreached = -1;

// A cell a move may cross beside its destination: neither blocked nor the target's anchor.
constexpr bool Crossable(int32_t weight) { return weight != kBlocked && weight != 0; }
}  // namespace

Grid SeedWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    Grid weights(map.rows(), map.columns(), kBlocked);
    for (int32_t row = 0; row < map.rows(); ++row)
        for (int32_t column = 0; column < map.columns(); ++column)
            if (FreeForEnemy(map.At(row, column), row, column, startX, startY)) weights.Set(row, column, kUnreached);
    // The target's footprint is open whatever the grid holds there: the player's tank stands on it.
    weights.Set(targetY, targetX, 0);
    weights.Set(targetY, targetX + 1, kUnreached);
    weights.Set(targetY - 1, targetX, kUnreached);
    weights.Set(targetY - 1, targetX + 1, kUnreached);
    return weights;
}

// The same wave as sweeping the whole grid again and again, without the sweeps. A sweep expands the
// cells holding its step, and those are exactly the cells the sweep before wrote: every move writes
// a neighbour of the cell it starts from, so a cell's weight always has the parity of its distance
// from the target, and no sweep can write (or overwrite) a cell holding its own step. The same
// parity keeps the order of a sweep's expansions from mattering: the cells a move tests either
// cannot change during the sweep or can only become the weight the move itself would write, and the
// target's anchor, which a down or right move may overwrite, is never read by a move of that sweep
// that could still apply. So each sweep works through the cells the last one wrote, in any order,
// and a sweep that writes nothing ends the wave. Maps come from SeedWeightMap: no cell holds more
// than 0 before the wave.
void SpreadWave(Grid& weights, int32_t startX, int32_t startY) {
    const int32_t rows = weights.rows(), columns = weights.columns();
    const int64_t lastStep = static_cast<int64_t>(rows) * columns;
    auto at = [&](int32_t x, int32_t y) { return weights.At(y, x); };

    // The cells to expand, sweep after sweep: [head, sweepEnd) is the current sweep.
    std::vector<int32_t> queue;
    queue.reserve(static_cast<size_t>(lastStep));
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
            if (at(x, y) == 0) queue.push_back(y * columns + x);

    size_t head = 0;
    for (int32_t step = 0;;) {
        const int32_t next = step + 1;
        auto write = [&](int32_t x, int32_t y) {
            // A cell already written in this sweep is queued once.
            if (at(x, y) == next) return;
            weights.Set(y, x, next);
            queue.push_back(y * columns + x);
        };
        for (const size_t sweepEnd = queue.size(); head < sweepEnd; ++head) {
            const int32_t x = queue[head] % columns, y = queue[head] / columns;
            if (x >= 1 && y >= 1 && at(x - 1, y) == kUnreached && Crossable(at(x - 1, y - 1))) write(x - 1, y);
            if (y >= 2 && x + 1 < columns && at(x, y - 2) == kUnreached && at(x + 1, y - 1) == kUnreached &&
                Crossable(at(x + 1, y - 2)))
                write(x, y - 1);
            if (x + 2 < columns && y >= 1 && at(x + 2, y) == kUnreached && at(x + 1, y - 1) == kUnreached &&
                Crossable(at(x + 2, y - 1)))
                write(x + 1, y);
            if (y + 1 < rows && x + 1 < columns && at(x, y + 1) == kUnreached && Crossable(at(x + 1, y + 1)))
                write(x, y + 1);
        }
        step = next;
        if (weights.At(startY, startX, kUnreached) != kUnreached || step > lastStep || head == queue.size()) break;
    }
}

Grid BuildWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    Grid weights = SeedWeightMap(map, startX, startY, targetX, targetY);
    SpreadWave(weights, startX, startY);
    return weights;
}

}  // namespace mirello
