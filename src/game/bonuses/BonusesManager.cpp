/*
 * Lists the bonuses placed on the field and carries out two of their effects, the extra life and
 * the tank upgrade. Both handlers hear every announced pick-up and act only on their own type, and
 * only when PickedByPlayer says the player took it.
 */
#include "game/bonuses/BonusesManager.hpp"

#include <string>

#include "base/Tags.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/Animator.hpp"

namespace mirello {

// An empty template or a failed copy gives null and lists nothing.
GameObject* BonusesManager::Place(const Template& bonus, Vec3 at) {
    GameObject* made = bonus ? bonus.Instantiate(at, 0) : nullptr;
    if (made) bonusSpawned.emplace_back(made);
    return made;
}

void BonusesManager::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { LifeUP(t); }));
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { UpTank(t); }));
}

void BonusesManager::LifeUP(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Bonus_Life || !BonusesTrigger::PickedByPlayer()) return;
    GameLevelProgress::AddLife();
}

void BonusesManager::UpTank(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Bonus_UpTank || !BonusesTrigger::PickedByPlayer()) return;
    GameObject* tank = GameObject::FindWithTag(tags::kPlayer);
    Animator* look = tank ? tank->GetComponent<Animator>() : nullptr;
    auto flag = [] { return "isLevel" + std::to_string(GameLevelProgress::playerTankLevel); };
    // The flag's name is built from the current level at each call, so the old one must be cleared
    // before the increment: level 2 clears isLevel2, then sets isLevel3. Level 4 is the last.
    if (GameLevelProgress::playerTankLevel <= 3) {
        if (look) look->SetBool(flag(), false);
        ++GameLevelProgress::playerTankLevel;
    }
    if (look) look->SetBool(flag(), true);
}

}  // namespace mirello
