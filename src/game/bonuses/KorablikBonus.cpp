/*
 * Opens water to a tank with a boat by rewriting map cells: a water object turns empty when the
 * boat's trigger enters it with either flag on, and turns back to water when the trigger leaves.
 * OnEnable subscribes to the pickup event, through which the player's boat is stored in Settings
 * and switched on here. The shared state is the map grid, so every opening relies on a later exit
 * or CloseAllWater.
 */
#include "game/bonuses/KorablikBonus.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/map/Block.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/terrain/WaterClear.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void KorablikBonus::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen([this](BonusesTrigger::Types t) { Korablik(t); }));
}

void KorablikBonus::Korablik(BonusesTrigger::Types type) {
    if (type != BonusesTrigger::Types::Bonus_Korablik || !BonusesTrigger::PickedByPlayer()) return;
    Settings::SetInt(keys::kKorablik, 1);
    // Without a player tank only the invulnerability is skipped; the setting and the flag are
    // still written.
    if (GameObject* tank = GameObject::FindWithTag(tags::kPlayer))
        if (auto* controller = tank->GetComponent<PlayerController>()) controller->invul = true;
    korablikOn = true;
}

// The grid takes the row first, hence blockY before blockX. Cells without a Block are passed over.
void KorablikBonus::WriteWater(GameObject& water, int32_t code) {
    for (WaterClear* cell : water.GetComponents<WaterClear>())
        if (auto* block = cell->gameObject()->GetComponent<Block>()) Map::map.Set(block->blockY, block->blockX, code);
}

void KorablikBonus::CloseAllWater() {
    for (WaterClear* cell : FindObjectsOfType<WaterClear>()) WriteWater(*cell->gameObject(), block::kWater);
}

void KorablikBonus::OnTriggerEnter(BoxCollider& other) {
    if (!other.gameObject()->CompareTag(tags::kWater)) return;
    if (korablikOn || korablikEnemyOn) WriteWater(*other.gameObject(), block::kEmpty);
}

// Also when the boat's trigger is switched off, so water never stays open behind a lost boat.
void KorablikBonus::OnTriggerExit(BoxCollider& other) {
    if (other.gameObject()->CompareTag(tags::kWater)) WriteWater(*other.gameObject(), block::kWater);
}

}  // namespace mirello
