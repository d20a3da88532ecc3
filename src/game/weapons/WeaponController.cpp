/*
 * Turns a press of the fire button into a bullet leaving the muzzle. Whichever of Fire and
 * FixedUpdate runs first calls StartOnShoot, which starts the reset routine and creates both
 * bullets switched off. Up to tank level 2 one bullet may be in flight; above that a second press
 * sends the other after a short delay. The routines raise the permission flags again, and the
 * count of player shots and the list of bullets are static state shared with BulletController and
 * AIMovement.
 */
#include "game/weapons/WeaponController.hpp"

#include <cmath>

#include "game/enemies/AIMovement.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/resources/TemplateLibrary.hpp"

namespace mirello {
namespace {
constexpr float kFacings[] = {90, 0, 180, 270};

bool Active(const Ref<GameObject>& o) { return o && o->activeSelf(); }

BulletController* ControllerOf(const Ref<GameObject>& o) { return o ? o->GetComponent<BulletController>() : nullptr; }

// Compares angles around the circle: 359.995 and 0 differ by 359.995, and 360 minus that is 0.005,
// so they match. The fmod makes -90 and 270 match too, their difference being a full turn.
bool SameRotation(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::fmin(d, 360.0f - d) < 0.01f;
}
}  // namespace

void WeaponController::Fire() {
    if (GameLevelProgress::playerLifes < 1) return;
    if (!firstShootDone) {
        StartOnShoot();
        firstShootDone = true;
    }
    const bool first = Active(bulletInUse), second = Active(bulletInUse2);
    if (GameLevelProgress::playerTankLevel <= 2) {
        if (first) return;
        if (permissionFire) {
            PlayShot();
            ++BulletController::BulletsFromPlayer;
            RotateBullet(bulletInUse.get());
            StartRoutine(WaitTillPermission());
        }
    } else if (BulletController::BulletsFromPlayer <= 1) {
        // The shot is counted now, though the bullet appears 0.15 s later. With the first bullet
        // counted as 1, another press during the wait finds 2 and is refused by the test above.
        // When just the second bullet is in flight, no branch applies and nothing is fired.
        if (first && !second) {
            if (permissionFire2) {
                StartRoutine(waitTillFireSecondBullet());
                ++BulletController::BulletsFromPlayer;
            }
        } else if (!first && !second) {
            if (permissionFire) {
                RotateBullet(bulletInUse.get());
                ++BulletController::BulletsFromPlayer;
                PlayShot();
            }
        } else if (first && second) {
            return;
        }
    }
    MarkBulletsAsPlayers();
}

void WeaponController::FixedUpdate() {
    if (!firstShootDone) {
        StartOnShoot();
        firstShootDone = true;
    }
    float speed;
    // Set on every physics step, so a change of level also reaches a bullet already in flight.
    // Below level 1 the bullets keep the speed they have.
    if (GameLevelProgress::playerTankLevel >= 2)
        speed = 80;
    else if (GameLevelProgress::playerTankLevel == 1)
        speed = 60;
    else
        return;
    for (const Ref<GameObject>* b : {&bulletInUse, &bulletInUse2})
        if (BulletController* c = ControllerOf(*b)) c->bulletSpeed = speed;
}

void WeaponController::RotateBullet(GameObject* bullet) {
    if (!bullet) return;
    Transform& t = bullet->transform();
    t.SetPosition(gun->position());
    // Snaps to the exact facing, so 89.995 becomes 90. A gun between facings matches none, and the
    // bullet keeps its earlier rotation.
    for (float facing : kFacings)
        if (SameRotation(gun->rotation(), facing)) t.SetRotation(facing);
    // Switched on last, so the bullet is already in place and turned when it becomes active.
    bullet->SetActive(true);
}

void WeaponController::StartOnShoot() {
    if (!bulletTemplate)
        if (const Template* registered = TemplateLibrary::Load("Bullet")) bulletTemplate = *registered;
    // The part of resetFire before its wait has to act on the old bullets, before Initialize
    // replaces the references and fills the list again.
    StartRoutine(resetFire());
    if (GameObject* sound = GameObject::Find("Sound - BulletFired")) BulletFired = sound->GetComponent<AudioSource>();
    Initialize();
}

void WeaponController::Initialize() {
    bulletInUse = bulletTemplate.Instantiate();
    bulletInUse2 = bulletTemplate.Instantiate();
    for (const Ref<GameObject>* b : {&bulletInUse, &bulletInUse2})
        if (*b) {
            (*b)->SetActive(false);
            AIMovement::bullets.push_back(*b);
        }
}

Routine WeaponController::resetFire() {
    if (bulletInUse) Destroy(bulletInUse.get());
    if (bulletInUse2) Destroy(bulletInUse2.get());
    AIMovement::bullets.clear();
    BulletController::BulletsFromPlayer = 0;
    co_await WaitForSeconds{0.2f};
    // Both permissions open means there is nothing to release. Otherwise the count, the bullets
    // and the flags all go back to the state before a shot.
    if (permissionFire && permissionFire2) co_return;
    BulletController::BulletsFromPlayer = 0;
    for (const Ref<GameObject>* b : {&bulletInUse, &bulletInUse2})
        if (*b) (*b)->SetActive(false);
    permissionFire = permissionFire2 = true;
}

Routine WeaponController::WaitTillPermission() {
    permissionFire = false;
    co_await WaitForSecondsRealtime{0.25f};
    permissionFire = true;
}

Routine WeaponController::waitTillFireSecondBullet() {
    co_await WaitForSecondsRealtime{0.15f};
    PlayShot();
    RotateBullet(bulletInUse2.get());
    permissionFire2 = true;
}

void WeaponController::PlayShot() {
    if (!GameLevelProgress::sounds) return;
    if (AudioSource* s = BulletFired.get()) s->Play();
}

void WeaponController::MarkBulletsAsPlayers() {
    for (const Ref<GameObject>* b : {&bulletInUse, &bulletInUse2})
        if (BulletController* c = ControllerOf(*b)) c->playerOwner = true;
}

}  // namespace mirello
