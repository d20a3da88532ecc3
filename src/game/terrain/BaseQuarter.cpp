/*
 * Enables a base copy's picture only when the map shows no base cell to its left or below it.
 */
#include "game/terrain/BaseQuarter.hpp"

#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {
namespace {
bool IsBase(int row, int column) { return Map::mapFPlayer.At(row, column) == block::kBase; }
}  // namespace

void BaseQuarter::Start() {
    Vec3 p = transform().position();
    int row = CellOf(p.y), column = CellOf(p.x);
    // With the base on rows 0 and 1, columns 6 and 7, only row 0, column 6 passes both tests.
    bool shows = !IsBase(row, column - 1) && !IsBase(row - 1, column);
    if (auto* picture = gameObject()->GetComponentInChildren<SpriteRenderer>(true)) picture->SetEnabled(shows);
}

}  // namespace mirello
