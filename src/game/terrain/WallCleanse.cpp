/*
 * Keeps the map's cell codes in step with whether a wall block stands there.
 */
#include "game/terrain/WallCleanse.hpp"

#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
void WriteCell(const Transform& t, int32_t code) {
    Vec3 p = t.position();
    // The row comes from y and the column from x, so y goes first.
    Map::map.Set(CellOf(p.y), CellOf(p.x), code);
}
}  // namespace

void WallCleanse::Cleanse() {
    // The cell is found from the block's own position, so the block must not have moved.
    WriteCell(transform(), block::kEmpty);
    gameObject()->SetActive(false);
}

void WallCleanse::SetPositionOnMatrix() { WriteCell(transform(), block::kBaseWall); }

WallCleanse* WallCleanse::NearestAbove(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (auto* found = o->GetComponent<WallCleanse>()) return found;
    return nullptr;
}

}  // namespace mirello
