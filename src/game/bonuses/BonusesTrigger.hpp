#pragma once

namespace mirello {

// A bonus lying on the field. Only its kinds so far: the pickup itself, and the event that tells
// the enemies, the base and the player's tank which kind was taken, come with the bonuses.
class BonusesTrigger {
public:
    enum class Types {
        Base_Defense = 0,
        Bonus_DestroyAI = 1,
        Bonus_Kaska = 2,
        Bonus_Life = 3,
        Bonus_TimeStop = 4,
        Bonus_UpTank = 5,
        Bonus_Pistol = 6,
        Bonus_Korablik = 7,
    };
};

}  // namespace mirello
