#pragma once
#include <cstdint>

#include "game/map/BlockPalette.hpp"

namespace mirello {

// Which grid codes a tank may drive into, one rule per kind of tank.

// The player's tank: walls, base walls, water, the base and every enemy footprint block it; its own
// code 4, forest, escalators and any code not in the catalogue are free.
constexpr bool FreeForPlayer(int32_t code) {
    switch (code) {
        case block::kBrick:
        case block::kSteel:
        case block::kEnemyAnchor:
        case block::kBaseWall:
        case block::kWater:
        case block::kBase:
        case block::kEnemyBody: return false;
        default: return true;
    }
}

// An enemy tank over terrain alone: empty cells, forest and escalators. Everything else blocks it,
// the player's tank and other enemies included.
constexpr bool FreeForEnemy(int32_t code) {
    return code == block::kEmpty || code == block::kForest || code == block::kEscalator;
}

// An enemy tank anchored at (anchorX, anchorY) flooding its way: terrain as above, and its own
// footprint is no obstacle. The anchor is recognised by its cell; the body cells only by lying in
// the row below the anchor or the column right of it, so another tank's body cells on those lines
// count as free as well.
constexpr bool FreeForEnemy(int32_t code, int32_t row, int32_t column, int32_t anchorX, int32_t anchorY) {
    if (code == block::kEnemyAnchor) return row == anchorY && column == anchorX;
    if (code == block::kEnemyBody) return row == anchorY - 1 || column == anchorX + 1;
    return FreeForEnemy(code);
}

}  // namespace mirello
