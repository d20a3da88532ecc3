#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class WallTrigger;

// A wall block that switches between brick and steel (every base wall block has one).
class Wall : public Component {
public:
    bool isInvulnarable = false;
    std::vector<WallTrigger*> parts;  // the four pieces, set on the template

    void SetState(bool invulnerable);
    void SelectSpriteBasedOnState(bool invulnerable);
    void Start() override;
};

}  // namespace mirello
