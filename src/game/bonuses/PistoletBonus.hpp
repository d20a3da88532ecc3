#pragma once
#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

// The player's pistol: tank level 4, bullets through forest, one enemy hit absorbed.
class PistoletBonus : public Component {
public:
    bool pistoleteOn = false;

    void OnEnable() override;
    void Pistolet(BonusesTrigger::Types type);
};

// On every enemy: an enemy that takes the pistol is armed.
class EnemyPistoletBonus : public Component {
public:
    bool pistoleteOn = false;

    void OnEnable() override;
    void Pistolet(BonusesTrigger::Types type);

    // Green paint, five hits to kill, the armed look.
    static void Arm(GameObject& enemy);
};

}  // namespace mirello
