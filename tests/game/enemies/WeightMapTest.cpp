#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameHarness.hpp"
#include "game/WeightMapReference.hpp"
#include "game/enemies/WeightMap.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Passability.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "scenes/BlockCatalogue.hpp"

namespace mirello {
namespace {

using reference::LiteralWeightMap;

// A field drawn as it looks, top row first: '.' empty, '#' brick, '@' steel, '%' forest, '=' escalator,
// '~' water, 'E' an enemy's anchor, 'e' an enemy's body, 'P' the player's tank.
Grid Field(const std::vector<std::string>& topFirst) {
    const int32_t rows = static_cast<int32_t>(topFirst.size());
    Grid grid(rows, rows ? static_cast<int32_t>(topFirst[0].size()) : 0);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < grid.columns(); ++c) {
            const char symbol = topFirst[static_cast<size_t>(rows - 1 - r)][static_cast<size_t>(c)];
            int32_t code = symbol == 'e' ? block::kEnemyBody : symbol == 'P' ? block::kPlayerTank : 0;
            if (const BlockKind* kind = FindBlockBySymbol(symbol)) code = kind->code;
            grid.Set(r, c, code);
        }
    return grid;
}

// A tank's footprint written the way the tanks write it: anchor (x, y), columns x and x + 1 of rows
// y - 1 and y.
void PutEnemy(Grid& grid, int32_t x, int32_t y) {
    grid.Set(y, x, block::kEnemyAnchor);
    grid.Set(y, x + 1, block::kEnemyBody);
    grid.Set(y - 1, x, block::kEnemyBody);
    grid.Set(y - 1, x + 1, block::kEnemyBody);
}
void PutPlayer(Grid& grid, int32_t x, int32_t y) {
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, -1}, {1, -1}}) grid.Set(y + dy, x + dx, block::kPlayerTank);
}

std::string Show(const Grid& grid) {
    std::ostringstream out;
    for (int32_t r = grid.rows() - 1; r >= 0; --r) {
        out << "  row " << r << ":";
        for (int32_t c = 0; c < grid.columns(); ++c) out << ' ' << grid.At(r, c);
        out << '\n';
    }
    return out.str();
}

struct Pursuit {
    int32_t startX, startY, targetX, targetY;
};

std::string Describe(const Grid& map, Pursuit p) {
    return "start (" + std::to_string(p.startX) + ", " + std::to_string(p.startY) + "), target (" +
           std::to_string(p.targetX) + ", " + std::to_string(p.targetY) + ")\n" + Show(map);
}

// Compares the game's map, built in one call and in its two steps, with the literal one; reports
// whether the start was reached.
bool ExpectSameAsLiteral(const Grid& map, Pursuit p) {
    const Grid literal = LiteralWeightMap(map, p.startX, p.startY, p.targetX, p.targetY);
    const Grid game = BuildWeightMap(map, p.startX, p.startY, p.targetX, p.targetY);
    EXPECT_EQ(game, literal) << Describe(map, p) << "literal:\n" << Show(literal) << "game:\n" << Show(game);
    Grid stepwise = SeedWeightMap(map, p.startX, p.startY, p.targetX, p.targetY);
    SpreadWave(stepwise, p.startX, p.startY);
    EXPECT_EQ(stepwise, game) << Describe(map, p);
    return literal.At(p.startY, p.startX, -1) != -1;
}

// A random field with tanks on it. Its size is either the battlefield's or a small odd one, where
// the edges come into play more often.
struct RandomField {
    Grid map;
    Pursuit pursuit;
};

RandomField MakeRandomField(std::mt19937& rng) {
    auto below = [&](int32_t n) { return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, n - 1)(rng)); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const bool battlefield = chance(0.4);
    const int32_t rows = battlefield ? 26 : 1 + below(14), columns = battlefield ? 26 : 1 + below(14);
    static constexpr int32_t kFree[] = {block::kEmpty, block::kEmpty, block::kForest, block::kEscalator};
    static constexpr int32_t kOther[] = {block::kBrick, block::kSteel, block::kBaseWall, block::kWater, block::kBase,
                                         block::kPlayerTank, block::kEnemyAnchor, block::kEnemyBody, 10,
                                         // Forest and escalator plus 32: no code aliases one below.
                                         38, 40};
    const double density = std::uniform_real_distribution<double>(0.0, 0.6)(rng);
    RandomField out{Grid(rows, columns), {}};
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            out.map.Set(r, c, chance(density) ? kOther[below(std::size(kOther))] : kFree[below(std::size(kFree))]);
    for (int32_t others = below(4); others > 0; --others) PutEnemy(out.map, below(columns), below(rows));

    Pursuit& p = out.pursuit;
    p.startX = below(columns);
    p.startY = below(rows);
    if (chance(0.8)) PutEnemy(out.map, p.startX, p.startY);
    // Targets on the right and bottom edges are drawn often: part of their footprint is outside the
    // map, where the literal wave writes too; a Grid ignores writes outside, so both versions agree.
    p.targetX = chance(0.2) ? columns - 1 : below(columns);
    p.targetY = chance(0.2) ? 0 : below(rows);
    if (chance(0.03)) p.targetX = chance(0.5) ? -1 : columns;  // wholly off the field
    if (chance(0.03)) p.targetX = p.startX, p.targetY = p.startY;
    if (chance(0.5)) PutPlayer(out.map, p.targetX, p.targetY);
    return out;
}

TEST(WeightMap, SeedFreesTheTanksOwnCellsAndTheTargetsFootprint) {
    // The pursuer at (2, 3), a tank beside it at (4, 3), one above it at (2, 6), the player's tank
    // (the target) at (5, 1) and a brick under the target's footprint.
    const Grid map = Field({
        "........",
        "..Ee....",
        "..ee....",
        "........",
        "..EeEe..",
        "..eeee..",
        ".....PP.",
        "...#.P#.",
    });
    const Grid seed = SeedWeightMap(map, 2, 3, 5, 1);
    struct Case {
        int32_t x, y, weight;
        const char* why;
    } cases[] = {
        {2, 3, -1, "the pursuer's anchor"},
        {3, 3, -1, "the pursuer's body"},
        {2, 2, -1, "the pursuer's body"},
        {3, 2, -1, "the pursuer's body"},
        {4, 3, -2, "the other tank's anchor"},
        {5, 3, -2, "the other tank's body, off the freed row and column"},
        {4, 2, -1, "the other tank's body in the row below the pursuer's anchor"},
        {5, 2, -1, "the other tank's body in the row below the pursuer's anchor"},
        {2, 6, -2, "the tank above: its anchor"},
        {2, 5, -2, "the tank above: its body, off the freed row and column"},
        {3, 6, -1, "the tank above: its body in the column right of the pursuer's anchor"},
        {3, 5, -1, "the tank above: its body in the column right of the pursuer's anchor"},
        {5, 1, 0, "the target's anchor, under the player's tank"},
        {6, 1, -1, "the target's footprint, under the player's tank"},
        {6, 0, -1, "the target's footprint, over a brick"},
        {3, 0, -2, "a brick"},
        {0, 0, -1, "an empty cell"},
    };
    for (const Case& c : cases) EXPECT_EQ(seed.At(c.y, c.x), c.weight) << "(" << c.x << ", " << c.y << "): " << c.why;
}

TEST(WeightMap, AHemmedInTargetGivesNoWeights) {
    // No move from the target's anchor (2, 3) holds: every one of them needs a cell of the ring.
    const Grid map = Field({
        "......",
        ".####.",
        ".#PP#.",
        ".#PP#.",
        ".####.",
        "......",
    });
    const Pursuit p{0, 1, 2, 3};
    const Grid weights = BuildWeightMap(map, p.startX, p.startY, p.targetX, p.targetY);
    EXPECT_EQ(weights, SeedWeightMap(map, p.startX, p.startY, p.targetX, p.targetY)) << Show(weights);
    ExpectSameAsLiteral(map, p);
}

// Down and right moves do not test their destination, so they can raise a weight already written.
TEST(WeightMap, DownAndRightMovesWriteOverSmallerWeights) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        Pursuit pursuit;
        int32_t x, y, weight;
    } cases[] = {
        // The target's right and down moves are blocked; its left neighbour, weight 1, moves right
        // onto the anchor one sweep later.
        {"the target's anchor", {"......", "......", "....#.", "......", "..#..."}, {0, 4, 2, 2}, 2, 2, 2},
        // (1, 4) gets 1 from the target above it, cannot move on, and its left neighbour, weight 2,
        // moves right onto it.
        {"a weight 1 beside the target",
         {".PP....", ".PP....", "...#...", ".#.....", ".......", "......."},
         {6, 0, 1, 5},
         1,
         4,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid map = Field(c.field);
        const Grid weights =
            BuildWeightMap(map, c.pursuit.startX, c.pursuit.startY, c.pursuit.targetX, c.pursuit.targetY);
        EXPECT_EQ(weights.At(c.y, c.x), c.weight) << Show(weights);
        ExpectSameAsLiteral(map, c.pursuit);
    }
}

TEST(WeightMap, SameAsTheLiteralWaveOnRandomFields) {
    std::mt19937 rng(20261223);
    int reached = 0, unreached = 0;
    for (int n = 0; n < 4000; ++n) {
        SCOPED_TRACE("random field " + std::to_string(n));
        const RandomField field = MakeRandomField(rng);
        (ExpectSameAsLiteral(field.map, field.pursuit) ? reached : unreached)++;
        if (HasFailure()) break;
    }
    // The sample must hold both kinds of pursuit to say anything about either.
    EXPECT_GT(reached, 400);
    EXPECT_GT(unreached, 400);
}

// Maps built one after another on a field that changes a cell at a time, as play changes it (a
// tank moving on, a brick shot away), and several on the same field, as the enemies of one frame
// build theirs: every one is the literal wave of the field as it is then.
TEST(WeightMap, SameAsTheLiteralWaveWhileTheFieldChangesCellByCell) {
    std::mt19937 rng(20270103);
    auto below = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); };
    static constexpr int32_t kCodes[] = {block::kEmpty,
                                         block::kBrick,
                                         block::kSteel,
                                         block::kForest,
                                         block::kEscalator,
                                         block::kWater,
                                         block::kEnemyAnchor,
                                         block::kEnemyBody,
                                         block::kPlayerTank,
                                         block::kBaseWall,
                                         38};
    for (int fieldNumber = 0; fieldNumber < 20; ++fieldNumber) {
        RandomField field = MakeRandomField(rng);
        Grid& map = field.map;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("field " + std::to_string(fieldNumber) + ", change " + std::to_string(step));
            for (int builds = 1 + below(3); builds > 0; --builds) {
                const Pursuit p{below(map.columns()), below(map.rows()), below(map.columns()), below(map.rows())};
                // Mostly from a tank standing there, whose own footprint is open to it.
                if (below(4) != 0) PutEnemy(map, p.startX, p.startY);
                ExpectSameAsLiteral(map, p);
            }
            map.Set(below(map.rows()), below(map.columns()), kCodes[below(std::size(kCodes))]);
            if (HasFailure()) return;
        }
    }
}

// Every shipped level, pursued from its spawn points and from random free cells, toward the
// player's start, the cell (8, 1) with nobody on it and random cells (many of them unreachable).
class WeightMapLevels : public testing::GameTest {};

TEST_F(WeightMapLevels, SameAsTheLiteralWaveOnEveryShippedLevel) {
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    loader->blocks = BattlefieldCatalogue();
    std::mt19937 rng(35);
    int reached = 0, unreached = 0;
    for (int32_t level = 1; level <= 5 * GameLevelProgress::kLevelsPerWorld; ++level) {
        SCOPED_TRACE("level picture " + std::to_string(level));
        const Grid grid = loader->GetLevelMap(level);
        ASSERT_FALSE(grid.empty());
        auto below = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); };
        std::vector<std::pair<int32_t, int32_t>> starts;
        for (int32_t r = 0; r < grid.rows(); ++r)
            for (int32_t c = 0; c < grid.columns(); ++c)
                if (grid.At(r, c) == block::kSpawn) starts.emplace_back(c, r);
        while (starts.size() < 6) {
            const int32_t x = below(grid.columns()), y = below(grid.rows());
            if (FreeForEnemy(grid.At(y, x))) starts.emplace_back(x, y);
        }
        for (auto [startX, startY] : starts) {
            Grid withTank = grid;
            PutEnemy(withTank, startX, startY);
            Grid withPlayer = withTank;
            PutPlayer(withPlayer, 8, 1);
            (ExpectSameAsLiteral(withPlayer, {startX, startY, 8, 1}) ? reached : unreached)++;
            (ExpectSameAsLiteral(withTank, {startX, startY, 8, 1}) ? reached : unreached)++;
            (ExpectSameAsLiteral(withTank, {startX, startY, below(grid.columns()), below(grid.rows())}) ? reached
                                                                                                        : unreached)++;
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(reached, 100);
    EXPECT_GT(unreached, 100);
}

}  // namespace
}  // namespace mirello
