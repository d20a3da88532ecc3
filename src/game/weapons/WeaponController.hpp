#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AudioSource;
class GameObject;
class Transform;

// The player's bullet and muzzle.
struct WeaponControllerLinks {
    // May be empty: the bullet is then the template loaded by its name, "Bullet".
    Template bulletTemplate;
    Transform* gun = nullptr;  // the muzzle; turns with the tank picture

    void Require(LinkCheck& check) const { check("gun", gun); }
};

// The player tank's gun. It owns two bullets for its whole life and re-uses them for every shot.
class WeaponController : public Linked<Component, WeaponControllerLinks> {
public:
    Ref<GameObject> bulletInUse;
    Ref<GameObject> bulletInUse2;
    bool permissionFire = true;
    bool permissionFire2 = true;
    bool firstShootDone = false;

    static inline Ref<AudioSource> BulletFired;

    // One press of a fire button.
    void Fire();
    void FixedUpdate() override;
    // Places a bullet at the muzzle, turned the way the gun faces, and sends it off.
    void RotateBullet(GameObject* bullet);
    void StartOnShoot();
    void Initialize();

    Routine resetFire();
    Routine WaitTillPermission();
    Routine waitTillFireSecondBullet();

private:
    void PlayShot();
    void MarkBulletsAsPlayers();
};

}  // namespace mirello
