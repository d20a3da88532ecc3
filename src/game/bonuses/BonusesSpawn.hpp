#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

// On every enemy tank: places a bonus when a carrier takes its first hit.
class BonusesSpawn : public Component {
public:
    // Stand-in until the bonuses are in the game: the call is made and places nothing.
    void BonusMethod() {}
};

}  // namespace mirello
