/*
 * Decides what a hit does to the player's tank and carries it through death to a respawn or the
 * end of the game. OnTriggerEnter filters the contacts and spends either the boat or, through
 * Death, a life. Die clears the tank's marks, permissions and stored bonuses, then calls Respawn
 * while lives remain. Respawn resets PlayerController's static cell and starts ReleaseManager's
 * SpawnTank, which gives the right to fire back.
 */
#include "game/player/PlayerTrigger.hpp"

#include <string>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
SpriteRenderer* ChildSprite(GameObject& tank, int child) {
    GameObject* o = tank.GetChild(child);
    return o ? o->GetComponent<SpriteRenderer>() : nullptr;
}

// Searches direct children only and returns the first match, or null.
GameObject* ChildNamed(GameObject& tank, const char* name) {
    for (int k = 0; k < tank.childCount(); ++k)
        if (GameObject* child = tank.GetChild(k); child->name == name) return child;
    return nullptr;
}
}  // namespace

void PlayerTrigger::Start() {
    GameObject& tank = *gameObject();
    playerPistolUp = tank.GetComponent<PistoletBonus>();
    if (GameObject* boat = tank.GetChild(tank::kPlayerBoatCollider))
        playerKorablikUp = boat->GetComponent<KorablikBonus>();
    if (GameObject* picture = tank.GetChild(tank::kPicture)) playerSprite = &picture->transform();
    // An explosion sound that is already set is kept; the search by name only fills a gap.
    if (!playerExplosion)
        if (GameObject* holder = GameObject::Find("Sound - PlayerExplosion"))
            playerExplosion = holder->GetComponent<AudioSource>();
    GameLevelProgress::playerObject = this;
}

void PlayerTrigger::OnTriggerEnter(BoxCollider& otherCollider) {
    GameObject& other = *otherCollider.gameObject();
    if (!other.CompareTag(tags::kBullet)) return;
    auto* controller = gameObject()->GetComponent<PlayerController>();
    auto* bullet = other.GetComponent<BulletController>();
    // Checked before the boat, so while invul is set a hit costs neither the boat nor a life.
    if (!bullet || !bullet->AIOwner || (controller && controller->invul)) return;
    SpriteRenderer* boatPicture = playerKorablikUp ? playerKorablikUp->KBS : nullptr;
    if (boatPicture && boatPicture->enabled()) {
        SpriteRenderer* shown = ChildSprite(*gameObject(), tank::kPlayerBoatPicture);
        // The hit ends here without any loss when the boat's picture on the tank is not showing.
        if (!shown || !shown->enabled()) return;
        // The boat is lost instead of the tank, for good: not carried into the next level either.
        if (controller) controller->invul = false;
        playerKorablikUp->korablikOn = false;
        shown->SetEnabled(false);
        if (auto* hull = playerKorablikUp->gameObject()->GetComponent<BoxCollider>()) hull->SetEnabled(false);
        // SpawnTank reads this key too, and ends the tank's invulnerability only when it is 0.
        Settings::SetInt(keys::kKorablik, 0);
        KorablikBonus::CloseAllWater();
        return;
    }
    Death();
}

// By the time the bonus flags are cleared, Die has already dealt with the life and with the
// respawn or game over.
void PlayerTrigger::Death() {
    Die();
    if (playerPistolUp) playerPistolUp->pistoleteOn = false;
    if (playerKorablikUp) playerKorablikUp->korablikOn = false;
    if (playerExplosion) playerExplosion->Play();
}

void PlayerTrigger::Die() {
    GameObject& tank = *gameObject();
    if (Settings::GetString(keys::kVibro) == "01") OsBridge::Vibrate();
    // Both keys have to be 0 before the tank returns: SetUp would restore the bonuses from them,
    // and SpawnTank would leave invul on for a stored boat.
    Settings::SetInt(keys::kPistolet, 0);
    Settings::SetInt(keys::kKorablik, 0);
    if (GameObject* boat = ChildNamed(tank, tank::kPlayerBoatPictureName))
        if (auto* look = boat->GetComponent<SpriteRenderer>()) look->SetEnabled(false);
    auto* controller = tank.GetComponent<PlayerController>();
    // Otherwise PlayerInputReaction would still let the tank fire, as it does on a ride.
    if (controller) controller->escalator = false;
    BulletController::BulletsFromPlayer = 0;
    // Both stay off until SpawnTank has shown the tank again.
    if (auto* weapon = tank.GetComponent<WeaponController>()) weapon->permissionFire = weapon->permissionFire2 = false;
    // Done while playerX and playerY still name the place of death. Respawn overwrites them, and
    // an inactive tank no longer lifts its own marks.
    for (int32_t row : {PlayerController::playerY, PlayerController::playerY - 1})
        for (int32_t column : {PlayerController::playerX, PlayerController::playerX + 1})
            Map::map.Set(row, column, block::kEmpty);
    PlayerController::permissionActions = false;
    GameLevelProgress::playerLifes -= 1;
    if (auto* look = tank.GetComponent<Animator>()) {
        // The flag's name comes from the old level, so this runs before the level drops to 1. From
        // level 3, isLevel3 goes off and isLevel1 on.
        look->SetBool("isLevel" + std::to_string(GameLevelProgress::playerTankLevel), false);
        look->SetBool("isLevel1", true);
    }
    GameLevelProgress::playerTankLevel = 1;
    // Kept for the explosion, which appears here even though Respawn moves the tank away.
    const Vec3 at = transform().position();
    const float rotation = transform().rotation();
    tank.SetActive(false);
    // The tank's position belongs to its left column, so the explosion is moved 32 units to the
    // right, towards the second one.
    if (GameObject* made = blow.Instantiate(at + Vec3{32, 0, 0}, rotation)) AITrigger::ListBlow(made);
    // With one life left the count is now 0 and the game ends; with two it is 1 and the tank
    // returns.
    if (GameLevelProgress::playerLifes <= 0) {
        if (GameLevelProgress* progress = gameProgress.get()) {
            progress->disableMenuPause();
            progress->startGameOver();
        }
    } else {
        Respawn();
    }
}

void PlayerTrigger::Respawn() {
    GameObject* tank = gameObject();
    // Column 8 and row 1 at 32 units a cell: 8 × 32 = 256 and 1 × 32 = 32.
    tank->transform().SetPosition({256, 32, 0});
    PlayerController::permissionActions = true;
    // Set together with the position, since RefreshCell would need many frames to catch up from a
    // distant cell.
    PlayerController::playerY = 1;
    PlayerController::playerX = 8;
    if (GameObject* picture = tank->GetChild(tank::kPicture)) picture->transform().SetRotation(0);
    // Activated only after position, cell and rotation agree, so the next Update starts from a
    // matching state.
    tank->SetActive(true);
    RELEASETHEKRAKEN->StartRoutine("SpawnTank", RELEASETHEKRAKEN->SpawnTank());
    // The footprint of column 8, row 1, marked at once instead of at the tank's next Update.
    for (auto [row, column] : {std::pair{1, 8}, {0, 8}, {1, 9}, {0, 9}}) Map::map.Set(row, column, block::kPlayerTank);
}

}  // namespace mirello
