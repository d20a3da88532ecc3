#pragma once
#include <vector>

#include "game/bonuses/BonusesTrigger.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;
class Template;

// Every bonus of the level, and the effects of the life and the tank upgrade.
class BonusesManager : public Component {
public:
    // In creation order, for the battlefield sweep and for a second time stop to find the first.
    static inline std::vector<Ref<GameObject>> bonusSpawned;

    // A copy of a bonus template at a place, listed.
    static GameObject* Place(const Template& bonus, Vec3 at);

    void OnEnable() override;

    void LifeUP(BonusesTrigger::Types type);
    void UpTank(BonusesTrigger::Types type);
};

}  // namespace mirello
