/*
 * Derives a block's cell from its world position: x 70 gives 2.
 */
#include "game/map/Block.hpp"

#include "game/map/Grid.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {

void Block::Start() {
    Vec3 p = transform().position();
    blockX = CellOf(p.x);
    blockY = CellOf(p.y);
}

}  // namespace mirello
