#include "game/terrain/WallCleanse.hpp"

#include "game/map/Map.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
void WriteCell(const Transform& t, int32_t code) {
    Vec3 p = t.position();
    int32_t row = CellOf(p.y), column = CellOf(p.x);
    if (row >= 0 && row < static_cast<int32_t>(Map::map.size()) && column >= 0 &&
        column < static_cast<int32_t>(Map::map[row].size()))
        Map::map[row][column] = code;
}
}  // namespace

void WallCleanse::Cleanse() {
    WriteCell(transform(), 0);
    gameObject()->SetActive(false);
}

void WallCleanse::SetPositionOnMatrix() { WriteCell(transform(), 5); }

WallCleanse* WallCleanse::NearestAbove(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (auto* found = o->GetComponent<WallCleanse>()) return found;
    return nullptr;
}

}  // namespace mirello
