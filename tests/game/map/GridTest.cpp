/*
 * Tests a grid of integer cell codes addressed by row and column, and the functions that decide
 * from a code whether a tank may enter a cell. Outside the grid a write is dropped and a read
 * gives a fallback value. The enemy's check has two forms: one judges the code alone, the other
 * also takes the cell and the tank's anchor.
 */
#include <gtest/gtest.h>

#include "game/map/BlockPalette.hpp"
#include "game/map/Grid.hpp"
#include "game/map/Passability.hpp"

namespace mirello {

TEST(Grid, CellsStayInTheirRowAndColumnAndTheEdgeNeedsNoCheck) {
    Grid g(3, 4);  // three rows of four: not square, so a swapped index shows
    g.Set(0, 3, 7);
    g.Set(2, 0, 9);
    EXPECT_EQ(g.At(0, 3), 7);
    EXPECT_EQ(g.At(2, 0), 9);
    EXPECT_EQ(g.At(1, 1), 0);
    struct Case {
        int row, column;
        bool inside;
    } cases[] = {
        {0, 0, true},  {2, 3, true},  {-1, 0, false}, {0, -1, false},
        {3, 0, false}, {0, 4, false}, {3, 3, false},  {2, 4, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.row << ", " << c.column << "]");
        EXPECT_EQ(g.InBounds(c.row, c.column), c.inside);
        // The whole grid is compared because a stray write could land in a valid cell: stored row
        // after row, {0, 4} would be place 0 * 4 + 4, which belongs to {1, 0}.
        Grid before = g;
        g.Set(c.row, c.column, 5);
        if (c.inside) {
            EXPECT_EQ(g.At(c.row, c.column), 5);
        } else {
            EXPECT_EQ(g, before) << "a write outside changes nothing";
            EXPECT_EQ(g.At(c.row, c.column), 0);
            // A caller's own fallback tells an outside cell from an inside one that holds 0.
            EXPECT_EQ(g.At(c.row, c.column, -2), -2);
        }
        // Undoes the 5 written by an inside case, so the next case starts with 7 and 9 in place.
        g = before;
    }
}

TEST(Grid, RowsAreGivenAndDumpedBottomFirst) {
    Grid g{{1, 2, 3}, {4, 5}};
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(g.At(0, 2), 3);
    EXPECT_EQ(g.At(1, 2), 0) << "a short row is filled up";
    EXPECT_EQ(Json(g), Json::parse("[[1,2,3],[4,5,0]]"));
    EXPECT_EQ(Json(Grid()), Json::array());
    // Without rows there are no columns either: the 5 asked for is dropped.
    EXPECT_TRUE(Grid(0, 5).empty());
    EXPECT_EQ(Grid(0, 5).columns(), 0);
}

// One row per code of the catalogue and of the tanks' footprints, and one the catalogue does not know.
TEST(Passability, EveryCodeForEveryKindOfTank) {
    // The two kinds of tank differ in two rows: the player's tank code and the unknown code 12 are
    // open to the player and closed to an enemy.
    struct Case {
        int32_t code;
        bool player, enemy;
    } cases[] = {
        {block::kEmpty, true, true},         {block::kBrick, false, false},     {block::kSteel, false, false},
        {block::kEnemyAnchor, false, false}, {block::kPlayerTank, true, false}, {block::kBaseWall, false, false},
        {block::kForest, true, true},        {block::kWater, false, false},     {block::kEscalator, true, true},
        {block::kBase, false, false},        {block::kEnemyBody, false, false}, {12, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        EXPECT_EQ(FreeForPlayer(c.code), c.player);
        EXPECT_EQ(FreeForEnemy(c.code), c.enemy);
        // Far from the tank's own lines, the footprint rule adds nothing to the terrain rule.
        EXPECT_EQ(FreeForEnemy(c.code, 20, 20, 5, 5), c.enemy);
    }
}

TEST(Passability, AnEnemyIsNoObstacleToItself) {
    // The tank anchored at column 5, row 5 covers columns 5 and 6 of rows 4 and 5.
    constexpr int32_t x = 5, y = 5;
    // Body cells are freed by line, not by owner: row y - 1 = 4 and column x + 1 = 6 are open far
    // beyond the footprint, so a body at row 4, column 12 is free, while one at row 5, column 12
    // lies on neither line.
    struct Case {
        const char* what;
        int32_t code, row, column;
        bool free;
    } cases[] = {
        {"its anchor", block::kEnemyAnchor, 5, 5, true},
        {"its body right of the anchor", block::kEnemyBody, 5, 6, true},
        {"its body below the anchor", block::kEnemyBody, 4, 5, true},
        {"its body below and right", block::kEnemyBody, 4, 6, true},
        {"another tank's anchor in the same row", block::kEnemyAnchor, 5, 9, false},
        {"another tank's anchor right below", block::kEnemyAnchor, 4, 5, false},
        {"another tank's body in the row below", block::kEnemyBody, 4, 12, true},
        {"another tank's body in the column right", block::kEnemyBody, 15, 6, true},
        {"another tank's body in its own anchor row", block::kEnemyBody, 5, 12, false},
        {"another tank's body in its anchor column", block::kEnemyBody, 12, 5, false},
        {"the player's tank beside it", block::kPlayerTank, 5, 7, false},
        {"water on its own row", block::kWater, 5, 7, false},
    };
    for (auto& c : cases) EXPECT_EQ(FreeForEnemy(c.code, c.row, c.column, x, y), c.free) << c.what;
}

}  // namespace mirello
