#pragma once
#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

// On the player tank's shield: the shield bonus's ten seconds.
class ShieldActivate : public Component {
public:
    static constexpr float kSeconds = 10;

    void Shield(BonusesTrigger::Types type, bool playerPicked);
    Routine ShieldWait();
};

}  // namespace mirello
