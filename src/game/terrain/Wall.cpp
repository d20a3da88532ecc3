/*
 * Keeps a block's steel flag and passes it to its pieces.
 */
#include "game/terrain/Wall.hpp"

#include "game/terrain/WallTrigger.hpp"

namespace mirello {

void Wall::SetState(bool invulnerable) {
    isInvulnarable = invulnerable;
    SelectSpriteBasedOnState(invulnerable);
}

void Wall::SelectSpriteBasedOnState(bool invulnerable) {
    for (auto* part : parts)
        if (part) part->ChangeState(invulnerable);
}

// Brings the pieces in line with a flag preset on the block.
void Wall::Start() { SelectSpriteBasedOnState(isInvulnarable); }

}  // namespace mirello
