/*
 * Times three ways of building the weight map that leads an enemy to its target: a literal
 * reference, the game's own builder and a plain breadth-first queue. The cases are made once from
 * the shipped levels and then only read, so the three builders face the same inputs. Each
 * benchmark hands its builder to a shared loop, which builds one map per case and reports the time
 * of a single map. Reachable and unreachable targets are timed apart, since a flood that meets the
 * enemy can stop early.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../tests/game/WeightMapReference.hpp"
#include "game/enemies/WeightMap.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Loader.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "scenes/BlockCatalogue.hpp"

namespace mirello {
namespace {

// x is a column and y a row, while Grid takes the row first, hence the swapped arguments in its
// calls here.
struct Pursuit {
    Grid map;
    int32_t startX, startY, targetX, targetY;
};

struct Pursuits {
    std::vector<Pursuit> reachable, unreachable;
};

// Cells still at -1, blocked at -2 or seeded with 0 are left out of the count.
int32_t CellsReached(const Grid& weights) {
    int32_t reached = 0;
    for (int32_t r = 0; r < weights.rows(); ++r)
        for (int32_t c = 0; c < weights.columns(); ++c) reached += weights.At(r, c) > 0;
    return reached;
}

// One pursuit of each kind on every shipped level, from an enemy standing on a spawn point. Reachable:
// toward the player's tank at its start. Unreachable: of forty random targets the wave cannot carry
// to the enemy, the one whose wave covers the most cells, the dearest kind for the game. The cases are
// sorted with the game's own map, which the tests hold equal to the literal one.
const Pursuits& ShippedPursuits() {
    static const Pursuits pursuits = [] {
        Log::SetConsoleEnabled(false);
        Pursuits out;
        Engine engine;
        auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
        loader->blocks = BattlefieldCatalogue();
        // The fixed seed repeats the same targets from run to run, so timings stay comparable.
        std::mt19937 rng(26);
        for (int32_t level = 1; level <= 5 * GameLevelProgress::kLevelsPerWorld; ++level) {
            const Grid grid = loader->GetLevelMap(level);
            // -1 means not found yet; testing it in both loops stops the scan at the first spawn
            // cell in row order.
            int32_t spawnX = -1, spawnY = -1;
            for (int32_t r = 0; r < grid.rows() && spawnX < 0; ++r)
                for (int32_t c = 0; c < grid.columns() && spawnX < 0; ++c)
                    if (grid.At(r, c) == block::kSpawn) spawnX = c, spawnY = r;
            if (spawnX < 0) continue;
            // The body fills the other three cells of a two by two square, and the spawn cell
            // itself keeps its block. A spawn at column 4, row 10 marks (5, 10), (4, 9) and (5,
            // 9).
            Grid withEnemy = grid;
            for (auto [dx, dy] : {std::pair{1, 0}, {0, -1}, {1, -1}})
                withEnemy.Set(spawnY + dy, spawnX + dx, block::kEnemyBody);

            // The player covers columns 8 and 9 of rows 0 and 1, and the target is the cell at
            // column 8, row 1.
            Grid withPlayer = withEnemy;
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, -1}, {1, -1}})
                withPlayer.Set(1 + dy, 8 + dx, block::kPlayerTank);
            if (BuildWeightMap(withPlayer, spawnX, spawnY, 8, 1).At(spawnY, spawnX) != -1)
                out.reachable.push_back({withPlayer, spawnX, spawnY, 8, 1});

            // Starting at -1 lets even a wave that covers no cell count as a case. If all forty
            // targets reach the enemy, the level adds none, so the two lists can differ in length.
            Pursuit widest{{}, spawnX, spawnY, 0, 0};
            int32_t widestReach = -1;
            for (int draw = 0; draw < 40; ++draw) {
                const int32_t x = std::uniform_int_distribution<int32_t>(0, grid.columns() - 1)(rng);
                const int32_t y = std::uniform_int_distribution<int32_t>(0, grid.rows() - 1)(rng);
                const Grid weights = BuildWeightMap(withEnemy, spawnX, spawnY, x, y);
                if (weights.At(spawnY, spawnX) == -1 && CellsReached(weights) > widestReach)
                    widestReach = CellsReached(weights), widest = {withEnemy, spawnX, spawnY, x, y};
            }
            if (widestReach >= 0) out.unreachable.push_back(widest);
        }
        Log::SetConsoleEnabled(true);
        return out;
    }();
    return pursuits;
}

// A plain breadth-first flood over the same moves, every destination tested and written once: a
// yardstick for speed only, since its map differs where the wave's down and right moves overwrite.
void QueueBfs(Grid& weights, int32_t startX, int32_t startY) {
    const int32_t rows = weights.rows(), columns = weights.columns();
    auto at = [&](int32_t x, int32_t y) { return weights.At(y, x); };
    // A cell that already carries a positive weight may still be crossed; only -2 and 0 bar the
    // way.
    auto crossable = [](int32_t weight) { return weight != -2 && weight != 0; };
    std::vector<int32_t> queue;
    // This is room enough, as a cell is queued either as a seed or on its one change from -1 to a
    // positive weight.
    queue.reserve(static_cast<size_t>(rows) * columns);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
            if (at(x, y) == 0) queue.push_back(y * columns + x);
    // Entries are read in place and never removed, so cells come up in order of rising weight.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t x = queue[head] % columns, y = queue[head] / columns, next = at(x, y) + 1;
        auto visit = [&](int32_t toX, int32_t toY) {
            weights.Set(toY, toX, next);
            queue.push_back(toY * columns + toX);
        };
        // A position stands for a two by two square reaching to x + 1 and y - 1, so a step left
        // tests column x - 1 in both rows. From (5, 10) with weight 3, (4, 10) must be -1 and (4,
        // 9) crossable, and then (4, 10) gets 4.
        if (x >= 1 && y >= 1 && at(x - 1, y) == -1 && crossable(at(x - 1, y - 1))) visit(x - 1, y);
        // From (5, 10) this needs -1 at (5, 9), (5, 8) and (6, 9), and a crossable (6, 8).
        if (y >= 2 && x + 1 < columns && at(x, y - 1) == -1 && at(x, y - 2) == -1 && at(x + 1, y - 1) == -1 &&
            crossable(at(x + 1, y - 2)))
            visit(x, y - 1);
        if (x + 2 < columns && y >= 1 && at(x + 1, y) == -1 && at(x + 2, y) == -1 && at(x + 1, y - 1) == -1 &&
            crossable(at(x + 2, y - 1)))
            visit(x + 1, y);
        if (y + 1 < rows && x + 1 < columns && at(x, y + 1) == -1 && crossable(at(x + 1, y + 1))) visit(x, y + 1);
        // An enemy that cannot be reached never triggers this, so the flood runs until the queue
        // is used up.
        if (at(startX, startY) != -1) return;
    }
}

enum class Kind { Reachable, Unreachable };

const std::vector<Pursuit>& Cases(Kind kind) {
    return kind == Kind::Reachable ? ShippedPursuits().reachable : ShippedPursuits().unreachable;
}

// Every run builds one map for each shipped level; "per_map" is the time of one map.
template <typename Build>
void RunOverLevels(benchmark::State& state, Kind kind, Build build) {
    // Fetched ahead of the timed loop, because the first call builds all the cases.
    const auto& cases = Cases(kind);
    for (auto _ : state)
        for (const Pursuit& p : cases) {
            Grid weights = build(p);
            benchmark::DoNotOptimize(weights);
        }
    state.counters["maps"] = static_cast<double>(cases.size());
    // The rate counts maps per second over all iterations, and the inversion turns it into seconds
    // per map: 200 maps in a 10 ms iteration give 20,000 per second, shown as 50 microseconds.
    state.counters["per_map"] = benchmark::Counter(
        static_cast<double>(cases.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WeightMapLiteral(benchmark::State& state, Kind kind) {
    RunOverLevels(state, kind, [](const Pursuit& p) {
        return reference::LiteralWeightMap(p.map, p.startX, p.startY, p.targetX, p.targetY);
    });
}
void BM_WeightMapGame(benchmark::State& state, Kind kind) {
    RunOverLevels(state, kind,
                  [](const Pursuit& p) { return BuildWeightMap(p.map, p.startX, p.startY, p.targetX, p.targetY); });
}
void BM_WeightMapQueueBfs(benchmark::State& state, Kind kind) {
    RunOverLevels(state, kind, [](const Pursuit& p) {
        // Seeding is timed too, since the other two builders also start from the bare map.
        Grid weights = SeedWeightMap(p.map, p.startX, p.startY, p.targetX, p.targetY);
        QueueBfs(weights, p.startX, p.startY);
        return weights;
    });
}

}  // namespace

BENCHMARK_CAPTURE(BM_WeightMapLiteral, reachable, Kind::Reachable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WeightMapGame, reachable, Kind::Reachable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WeightMapQueueBfs, reachable, Kind::Reachable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WeightMapLiteral, unreachable, Kind::Unreachable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WeightMapGame, unreachable, Kind::Unreachable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WeightMapQueueBfs, unreachable, Kind::Unreachable)->Unit(benchmark::kMicrosecond);

}  // namespace mirello
