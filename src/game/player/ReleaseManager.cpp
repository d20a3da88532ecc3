/*
 * Stages a tank's entrance: its picture is hidden for a second while the release animation plays,
 * then shown. The player's tank also loses the right to drive for that second and then gets two
 * seconds of shield. SpawnTank does all of this, started by Start and again by
 * PlayerTrigger::Respawn.
 */
#include "game/player/ReleaseManager.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
void ReleaseManager::SetRelease(bool on) {
    if (auto* animator = gameObject()->GetComponent<Animator>()) animator->SetBool("Release", on);
}

void ReleaseManager::SetShieldActive(bool on) {
    if (!shield) return;
    if (auto* animator = shield->gameObject()->GetComponent<Animator>()) animator->SetBool("shieldActive", on);
}

namespace {
// Switches only the sprite, so the tank stays active and its components keep running while it is
// hidden.
void ShowPicture(GameObject* tank, bool shown) {
    if (GameObject* picture = tank ? tank->GetChild(tank::kPicture) : nullptr)
        if (auto* look = picture->GetComponent<SpriteRenderer>()) look->SetEnabled(shown);
}
}  // namespace

void ReleaseManager::Start() { StartRoutine("SpawnTank", SpawnTank()); }

Routine ReleaseManager::SpawnTank() {
    // PlayerController::SetUp sets permissionActions to true; a frame's wait keeps it from undoing
    // the false below when both start together.
    co_await NextFrame{};
    const bool isPlayer = Player->CompareTag(tags::kPlayer);
    auto* controller = Player->GetComponent<PlayerController>();
    SetRelease(true);
    ShowPicture(Player, false);
    if (isPlayer) {
        PlayerController::permissionActions = false;
        // Covers the hidden second and the shield's two seconds.
        if (controller) controller->invul = true;
    }
    co_await WaitForSeconds{1};
    SetRelease(false);
    ShowPicture(Player, true);
    // Other tanks are done here, without a shield.
    if (!isPlayer) co_return;
    PlayerController::permissionActions = true;
    if (GameObject* tank = gameObject()->parent())
        if (auto* weapon = tank->GetComponent<WeaponController>())
            weapon->permissionFire = weapon->permissionFire2 = true;
    SetShieldActive(true);
    co_await WaitForSeconds{2};
    // The boat keeps the tank safe; so does the pistol at the top level.
    if (controller) {
        // With any value but 0 neither branch clears invul, so it stays true as set at the start.
        if (Settings::GetInt(keys::kKorablik) == 0)
            controller->invul = false;
        else if (GameLevelProgress::playerTankLevel == 4)
            controller->invul = true;
    }
    SetShieldActive(false);
}

}  // namespace mirello
