/*
 * Turns a pistol pickup into lasting changes on one side or the other. Both components hear the
 * same event and test PickedByPlayer in opposite ways, so a pickup arms either the player or the
 * enemies. The player's side stores the pistol in Settings and raises the shared tank level to 4,
 * while the enemies' side changes an enemy's paint, health and look through Arm.
 */
#include "game/bonuses/PistoletBonus.hpp"

#include <string>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void PistoletBonus::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { Pistolet(t); }));
}

void PistoletBonus::Pistolet(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Bonus_Pistol || !BonusesTrigger::PickedByPlayer()) return;
    Settings::SetInt(keys::kPistolet, 1);
    GameObject* tank = GameObject::FindWithTag(tags::kPlayer);
    if (auto* look = tank ? tank->GetComponent<Animator>() : nullptr) {
        // Has to run before playerTankLevel is overwritten, as the old level names the look to
        // switch off: from level 2, "isLevel2" goes false and "isLevel4" true. At level 4 already,
        // the same flag is cleared and set again, so this order leaves it on.
        look->SetBool("isLevel" + std::to_string(GameLevelProgress::playerTankLevel), false);
        look->SetBool("isLevel4", true);
    }
    GameLevelProgress::playerTankLevel = 4;
    if (auto* controller = tank ? tank->GetComponent<PlayerController>() : nullptr) controller->invul = true;
    pistoleteOn = true;
}

void EnemyPistoletBonus::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { Pistolet(t); }));
}

void EnemyPistoletBonus::Pistolet(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Bonus_Pistol || BonusesTrigger::PickedByPlayer()) return;
    pistoleteOn = true;
    // The first enemy found is armed as well, whichever took the pistol.
    if (GameObject* first = GameObject::FindWithTag(tags::kEnemy)) Arm(*first);
}

void EnemyPistoletBonus::Arm(GameObject& enemy) {
    // The same green that AIMovement::TintFor gives for health 5, so a later ChangeColor at that
    // health keeps the paint. A missing picture, trigger or animator skips only its own part.
    if (GameObject* picture = enemy.GetChild(tank::kPicture))
        if (auto* look = picture->GetComponent<SpriteRenderer>()) look->color = {0.05f, 1, 0, 1};
    if (auto* trigger = enemy.GetComponent<AITrigger>()) trigger->health = 5;
    if (auto* look = enemy.GetComponent<Animator>()) look->SetBool("PistoletikOn", true);
}

}  // namespace mirello
