#pragma once
#include <cstdint>

#include "game/map/Grid.hpp"

namespace mirello {

// The weight map an enemy tank steers by in pursuit: every cell it can reach holds its distance in
// wave steps from the target, -1 a free cell the wave never reached, -2 a blocked one. Cells are
// (x, y) = (column, row), the map is indexed like the level grid: At(row, column), row 0 at the bottom.

// The map before the wave: -1 free, -2 blocked, the target's anchor 0 and its other three cells -1.
// Free are empty, forest and escalator cells, the moving tank's anchor, and code-11 cells in the row
// below the anchor or the column right of it.
Grid SeedWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY);

// The wave from the target until the start cell is reached or nothing more can change.
void SpreadWave(Grid& weights, int32_t startX, int32_t startY);

// Both, in that order.
Grid BuildWeightMap(const Grid& map, int32_t startX, int32_t startY, int32_t targetX, int32_t targetY);

}  // namespace mirello
