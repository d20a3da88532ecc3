#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello {

// One of the four pieces of a wall block, tagged "wall"; bullets knock it out.
class WallTrigger : public Component {
public:
    std::string brickSprite;
    std::string steelSprite;
    bool isInvulnarable = false;

    // Steel shows the steel look and stands a knocked-out piece up again; brick only changes the look.
    void ChangeState(bool invulnerable);
};

}  // namespace mirello
