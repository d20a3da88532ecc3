/*
 * Decides what a bullet does on entering something and while it stays inside. Both handlers first
 * turn away contacts that do not matter, such as boat triggers and tanks of the shooter's own
 * side, then choose a blow, place it, retire the bullet and have BulletController count it off.
 * Entry leaves a shielded player and wood to the stay handler, which also takes away the player's
 * boat or tank level. Bullets are retired either at once by Deactivate or at the end of the frame
 * by Lock.
 */
#include "game/weapons/BulletTrigger.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
SpriteRenderer* Picture(GameObject& tank, int child) {
    GameObject* o = tank.GetChild(child);
    return o ? o->GetComponent<SpriteRenderer>() : nullptr;
}

// Null when the child or its component is missing; the callers take that as no boat.
KorablikBonus* Boat(GameObject& tank, int colliderChild) {
    GameObject* o = tank.GetChild(colliderChild);
    return o ? o->GetComponent<KorablikBonus>() : nullptr;
}

// The player's boat and an enemy's own boat have flags of their own.
bool PlayerBoatOn(GameObject& tank) {
    KorablikBonus* boat = Boat(tank, tank::kPlayerBoatCollider);
    return boat && boat->korablikOn;
}

bool EnemyBoatOn(GameObject& tank) {
    KorablikBonus* boat = Boat(tank, tank::kEnemyBoatCollider);
    return boat && boat->korablikEnemyOn;
}

void TakeBoatAway(GameObject& tank, int colliderChild, int pictureChild) {
    // Both flags are cleared, so the same steps serve the player and the enemies. The children are
    // only disabled, not destroyed, because a tank's parts are reached by index and must keep
    // their places.
    if (KorablikBonus* boat = Boat(tank, colliderChild)) boat->korablikOn = boat->korablikEnemyOn = false;
    if (GameObject* o = tank.GetChild(colliderChild))
        if (auto* c = o->GetComponent<BoxCollider>()) c->SetEnabled(false);
    if (SpriteRenderer* picture = Picture(tank, pictureChild)) picture->SetEnabled(false);
}

// An enemy's boat kept it safe; without it the enemy is open to hits again.
void TakeEnemyBoatAway(GameObject& tank) {
    TakeBoatAway(tank, tank::kEnemyBoatCollider, tank::kEnemyBoatPicture);
    if (auto* m = tank.GetComponent<AIMovement>()) m->invul = false;
}

PlayerController* Player(GameObject& o) { return o.GetComponent<PlayerController>(); }

bool PlayerInvul(GameObject& o) {
    PlayerController* p = Player(o);
    return p && p->invul;
}

bool EnemyInvul(GameObject& o) {
    auto* m = o.GetComponent<AIMovement>();
    return m && m->invul;
}

// Steel, and a wall object without a WallTrigger, both count as not brick.
bool IsBrick(GameObject& piece) {
    auto* w = piece.GetComponent<WallTrigger>();
    return w && !w->isInvulnarable;
}
}  // namespace

// Null when the object carries no BulletController; both handlers test for it before going on.
BulletController* BulletTrigger::bullet() const { return gameObject()->GetComponent<BulletController>(); }

// A boat's trigger reaches a cell past its tank to open water ahead; it is no target.
bool BulletTrigger::IsBoat(GameObject& other) { return other.GetComponent<KorablikBonus>() != nullptr; }

void BulletTrigger::OnTriggerEnter(BoxCollider& otherCollider) {
    GameObject& other = *otherCollider.gameObject();
    if (IsBoat(other)) return;
    BulletController* self = bullet();
    // A bullet switched off by an earlier contact must not hit a second thing.
    if (!self || !gameObject()->activeInHierarchy()) return;
    const std::string& tag = other.tag();
    if (tag == tags::kBullet) Deactivate();
    if (tag == tags::kEnemy && self->AIOwner) return;
    if (tag == tags::kBullet || tag == tags::kBonus) {
        self->Count();
        return;
    }
    // A shielded player is left to OnTriggerStay, and a bullet not fired by an enemy does nothing
    // to the player.
    if (tag == tags::kPlayer && (PlayerInvul(other) || !self->AIOwner)) return;

    const Template* blow = &blowforBullet;
    // Steel carries the wall tag too but fails IsBrick, so it ends in the last branch and keeps
    // the plain blow.
    if (tag == tags::kWall && IsBrick(other)) {
        blow = &wallBlow;
    } else if (tag == tags::kPlayer) {
        blow = &blowPlayer;
    } else {
        // Water and wood do not stop a bullet on entry; felling the forest is the stay handler's
        // work.
        if (tag == tags::kWater || tag == tags::kWood) return;
        if (tag == tags::kEnemy && EnemyBoatOn(other)) {
            TakeEnemyBoatAway(other);
            Deactivate();
        }
    }
    Blow(*blow);
    StartRoutine(Lock());
    self->Count();
}

void BulletTrigger::OnTriggerStay(BoxCollider& otherCollider) {
    GameObject& other = *otherCollider.gameObject();
    if (IsBoat(other)) return;
    BulletController* self = bullet();
    if (!self) return;
    const std::string& tag = other.tag();
    if (tag == tags::kBullet) Deactivate();
    // An enemy with invul set is left alone here, and so is any enemy touched by an enemy's
    // bullet.
    if (tag == tags::kEnemy && (EnemyInvul(other) || self->AIOwner)) return;
    if (tag == tags::kBullet || tag == tags::kBonus) {
        self->Count();
        return;
    }
    const bool player = tag == tags::kPlayer;
    const bool shielded = player && PlayerInvul(other);
    // The player's own bullet is ignored. Another one goes out at once, but the handler carries
    // on, since the hit may still cost the boat or a tank level below.
    if (shielded) {
        if (self->playerOwner) return;
        Deactivate();
    } else if (player && !self->AIOwner) {
        return;
    }
    if (tag == tags::kWall && IsBrick(other)) {
        Blow(wallBlow);
        StartRoutine(Lock());
        self->Count();
        return;
    }
    if (player && !shielded) {
        Blow(blowPlayer);
        // The bullet may already be inactive, and then Lock has nothing left to switch off.
        if (gameObject()->activeInHierarchy()) StartRoutine(Lock());
        self->Count();
        return;
    }
    if (tag == tags::kWater) return;
    if (tag == tags::kWood) {
        if (PistolOn() && self->playerOwner) {
            // The parent is destroyed, so the whole forest object goes and not just the piece that
            // was touched.
            if (GameObject* forest = other.parent()) Destroy(forest);
            self->Count();
        }
        return;
    }
    // Only a shielded player gets this far; an unshielded one returned above.
    if (player) {
        PlayerController* p = Player(other);
        // Read before anything changes, so that one hit costs the level or the boat and not both:
        // at level 4 with a boat, the boat goes and the level stays 4.
        const bool boat = PlayerBoatOn(other);
        // The shield holds, but a level-4 tank gives up its pistol level, or its boat, for the hit.
        if (GameLevelProgress::playerTankLevel == 4 && !boat) {
            // The animator flags must follow the level; without an Animator only the level drops.
            if (auto* look = other.GetComponent<Animator>()) {
                look->SetBool("isLevel4", false);
                look->SetBool("isLevel3", true);
            }
            GameLevelProgress::playerTankLevel = 3;
            if (p) p->invul = false;
        }
        if (boat) {
            TakeBoatAway(other, tank::kPlayerBoatCollider, tank::kPlayerBoatPicture);
            Deactivate();
            // At level 4 invul stays set, so the next hit costs the tank level. At level 3 or
            // below the boat was the last cover, and the tank is open to hits.
            if (GameLevelProgress::playerTankLevel <= 3 && p) p->invul = false;
            // The stored value is cleared along with the flag, so the two agree.
            Settings::SetInt(keys::kKorablik, 0);
        }
    }
    if (tag == tags::kEnemy && EnemyBoatOn(other)) TakeEnemyBoatAway(other);
    // Whatever did not return above ends here, steel and the shielded player among them: a plain
    // blow, and the bullet off at once without Lock.
    Blow(blowforBullet);
    Deactivate();
    self->Count();
}

Routine BulletTrigger::Lock() {
    // Waiting keeps the bullet active for the rest of the frame, where Deactivate would end it on
    // the spot.
    co_await WaitForEndOfFrame{};
    gameObject()->SetActive(false);
}

void BulletTrigger::Blow(const Template& blow) {
    // Listed for the battlefield sweep; their "Blow" tag has them cleared away a second later anyway.
    if (GameObject* made = blow.Instantiate(transform().position(), transform().rotation())) AITrigger::ListBlow(made);
}

void BulletTrigger::Deactivate() { gameObject()->SetActive(false); }

// Looked up once per bullet; if none is found, PistolOn answers false and wood stays standing.
void BulletTrigger::Awake() { playerPistolUp = FindObjectOfType<PistoletBonus>(); }

bool BulletTrigger::PistolOn() const {
    PistoletBonus* pistol = playerPistolUp.get();
    return pistol && pistol->pistoleteOn;
}

}  // namespace mirello
