#include "game/terrain/WallTrigger.hpp"

#include "platform/core/GameObject.hpp"

namespace mirello {

void WallTrigger::ChangeState(bool invulnerable) {
    isInvulnarable = invulnerable;
    if (invulnerable && !gameObject()->activeSelf()) gameObject()->SetActive(true);
}

}  // namespace mirello
