/*
 * Keeps an enemy tank's two-by-two footprint current in the shared level grid and turns player
 * hits or a picked-up grenade into its death. Each running fixed step erases the old footprint,
 * moves the stored cell towards the tank's position and writes it again. Bullet contacts reach
 * TriggerCode, which counts health down and starts Die at zero, while the grenade event starts Die
 * directly. Die settles score and counters, makes the popup and the explosion, and sets the flag
 * that ends footprint writing.
 */
#include "game/enemies/AITrigger.hpp"

#include <cmath>
#include <string>

#include "base/Tags.hpp"
#include "game/bonuses/BonusesSpawn.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {
namespace {
// One over the 32-unit cell, a power of two, so 64 units scale to exactly 2 and ceil does not
// round them up to 3.
constexpr float kCellFraction = 0.03125f;

void SetShield(GameObject& tank, bool on) {
    if (GameObject* shield = tank.GetChild(tank::kEnemyShield))
        if (auto* look = shield->GetComponent<Animator>()) look->SetBool("shieldActive", on);
}

// The player's boat flag, as every boat part has it, or the tank's own boat: water is no reason
// to turn for a tank that floats.
bool KorablikOn(GameObject& tank) {
    GameObject* part = tank.GetChild(tank::kEnemyBoatCollider);
    auto* boat = part ? part->GetComponent<KorablikBonus>() : nullptr;
    return boat && (boat->korablikOn || boat->korablikEnemyOn);
}

void SetLabel(GameObject& popup, const std::string& text) {
    if (auto* label = popup.GetComponentInChildren<TextMesh>(true)) label->text = text;
}
}  // namespace

AIMovement* AITrigger::movement() const { return gameObject()->GetComponent<AIMovement>(); }

void AITrigger::Start() {
    if (tankLevel == 2)
        if (AIMovement* m = movement()) m->speedAI = 64;
    GameObject* picture = gameObject()->GetChild(tank::kPicture);
    AISprite = picture ? &picture->transform() : nullptr;
    const Vec3 p = transform().position();
    // Left at 0, 0 the cell would creep towards the tank one step at a time, marking wrong cells
    // on the way.
    thisX = CellOf(p.x);
    thisY = CellOf(p.y);
}

void AITrigger::OnEnable() {
    WhileEnabled(BonusesTrigger::OnBonusPickedUp.Listen(
        [this](BonusesTrigger::Types type) { DieAI(type, BonusesTrigger::PickedByPlayer()); }));
}

void AITrigger::WriteFootprint(int32_t anchor, int32_t body) {
    // Rows count up from the bottom: column 3, row 5 fills columns 3 and 4 of rows 5 and 4. The
    // loop covers the anchor cell too, so the anchor has to be written after it.
    for (int32_t row : {thisY, thisY - 1})
        for (int32_t column : {thisX, thisX + 1}) Map::map.Set(row, column, body);
    Map::map.Set(thisY, thisX, anchor);
}

void AITrigger::FixedUpdate() {
    if (Time::timeScale() == 0) return;
    // Erased at the old cell before thisX and thisY change, or the cells left behind would stay
    // marked.
    WriteFootprint(block::kEmpty, block::kEmpty);
    if (dead) {
        StartRoutine(ClearAllMapFromAI());
        return;
    }
    // One cell a step, and only once the tank has fully arrived in the next one.
    const Vec3 p = transform().position();
    if (thisX < CellOf(p.x)) ++thisX;
    // Going left needs ceil: from cell 3, x = 65 still gives 3, and only x = 64 gives 2 and lets
    // thisX drop.
    if (static_cast<int32_t>(std::ceil(p.x * kCellFraction)) < thisX) --thisX;
    if (thisY < CellOf(p.y)) ++thisY;
    if (static_cast<int32_t>(std::ceil(p.y * kCellFraction)) < thisY) --thisY;
    WriteFootprint(block::kEnemyAnchor, block::kEnemyBody);
}

void AITrigger::PlayerBullet(GameObject& other) {
    if (!other.CompareTag(tags::kBullet)) return;
    auto* bullet = other.GetComponent<BulletController>();
    AIMovement* m = movement();
    if (bullet && !bullet->AIOwner && m && !m->invul) TriggerCode();
}

void AITrigger::OnTriggerEnter(BoxCollider& otherCollider) {
    GameObject& other = *otherCollider.gameObject();
    if (other.CompareTag(tags::kWater) && !KorablikOn(*gameObject())) StartRoutine(RandMove());
    PlayerBullet(other);
}

// A bullet that first touched the tank while invul was set is tested again here, so it can still
// hit once the flag drops.
void AITrigger::OnTriggerStay(BoxCollider& otherCollider) { PlayerBullet(*otherCollider.gameObject()); }

Routine AITrigger::RandMove() {
    co_await WaitForSeconds{0.1f};
    if (AIMovement* m = movement()) m->randomInt();
    co_await WaitForSeconds{0.1f};
}

void AITrigger::TriggerCode() {
    --health;
    if (AIMovement* m = movement()) m->ChangeColor();
    // Tested for equality, so a further hit that takes health to -1 does not start a second death.
    if (health == 0) {
        SetShield(*gameObject(), false);
        StartRoutine("Die", Die());
    }
    // Paid on the first hit, even one that does not kill; clearing the flag keeps later hits from
    // paying again.
    if (bonus) {
        if (auto* spawn = gameObject()->GetComponent<BonusesSpawn>()) spawn->BonusMethod();
        bonus = false;
        if (auto* look = gameObject()->GetComponent<Animator>()) look->SetBool("BonusSpawn", false);
    }
}

void AITrigger::DieAI(BonusesTrigger::Types type, bool playerPicked) {
    if (type != BonusesTrigger::Types::Bonus_DestroyAI || !playerPicked) return;
    // Makes Die skip the points and the kill counters. Health is not consulted, so a tank with
    // several hits left dies too.
    giveScore = false;
    AIMovement* m = movement();
    if (m && !m->invul && !dead) StartRoutine("Die", Die());
}

void AITrigger::ListBlow(GameObject* blow) {
    if (!blow) return;
    blowList.emplace_back(blow);
    blow->AddComponent<ListedBlow>();
}

void ListedBlow::OnDestroy() {
    GameObject* self = gameObject();
    // Entries whose object is already gone are dropped along with this one.
    std::erase_if(AITrigger::blowList, [self](const Ref<GameObject>& entry) {
        GameObject* listed = entry.get();
        return !listed || listed == self;
    });
}

Routine AITrigger::Die() {
    GameObject& tank = *gameObject();
    SetShield(tank, false);
    if (AudioSource* sound = AIMovement::SMove.get()) sound->Pause();
    // From here FixedUpdate writes no new footprint and DieAI refuses a second death.
    dead = true;
    StartRoutine(AISpriteDisable());
    if (auto* box = tank.GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (GameObject* boat = tank.GetChild(tank::kEnemyBoatPicture))
        if (auto* look = boat->GetComponent<SpriteRenderer>()) look->SetEnabled(false);
    AIMovement* m = movement();
    if (m) {
        m->permissionFire = false;
        // The wreck stays where it fell: left driving, it would mark cells nobody sees and run the
        // engine sound for five more seconds.
        m->StopAllRoutines();
    }
    StartRoutine(ClearFromArray());
    if (giveScore) {
        GameLevelProgress::AddScore(100 * tankLevel);
        switch (tankLevel) {
            case 1: ++GameLevelProgress::FirstAIDead; break;
            case 2: ++GameLevelProgress::SecondAIDead; break;
            case 3: ++GameLevelProgress::ThirdAIDead; break;
            case 4: ++GameLevelProgress::FourthAIDead; break;
            default: break;
        }
    }
    AIMovement::moving = false;
    --GameLevelProgress::AIAlive;
    --GameLevelProgress::aiCount;
    const Vec3 at = transform().position();
    if (GameObject* popup = Score.Instantiate(at, 0)) SetLabel(*popup, std::to_string(100 * tankLevel));
    if (GameObject* made = blow.Instantiate(at + Vec3{32, 0, 0}, transform().rotation())) {
        // BlowDestroyer reads this flag in its Start, so it must be set before that runs.
        if (auto* destroyer = made->GetComponent<BlowDestroyer>()) destroyer->permissionSoundAIDie = true;
        ListBlow(made);
    }
    giveScore = true;
    StartRoutine(ClearAllMapFromAI());
    co_await WaitForSeconds{5};
    tank.SetActive(false);
}

Routine AITrigger::AISpriteDisable() {
    // Hides the picture again after each 0.05 s wait that finds it shown, and ends once it has
    // stayed hidden.
    for (;;) {
        GameObject* picture = AISprite ? AISprite->gameObject() : nullptr;
        if (picture && picture->activeSelf()) picture->SetActive(false);
        co_await WaitForSeconds{0.05f};
        if (!picture || !picture->activeSelf()) co_return;
    }
}

Routine AITrigger::ClearFromArray() {
    WriteFootprint(block::kEmpty, block::kEmpty);
    co_await NextFrame{};
}

Routine AITrigger::ClearAllMapFromAI() {
    co_await WaitForSeconds{0.25f};
    Grid& g = Map::map;
    // Takes the marks of living enemies too; each active one writes its own back on its next
    // running fixed step. Spawn cells share the anchor's code and are emptied as well.
    for (int32_t row = 0; row < g.rows(); ++row)
        for (int32_t column = 0; column < g.columns(); ++column) {
            const int32_t code = g.At(row, column);
            if (code == block::kEnemyAnchor || code == block::kEnemyBody) g.Set(row, column, block::kEmpty);
        }
}

}  // namespace mirello
