/*
 * Drives an enemy tank in random runs and fires its gun, each as a chain or loop of routines.
 * Start sets the tank up, and a second later waitTillStart drops the invulnerability and starts
 * both. Each finished step calls RandomMovement again or, once a target state is set and enough
 * steps are counted, hands over to SetWeight for pursuit. Tanks share Map::map, where each one
 * marks its 2 × 2 footprint, as well as the engine sound and the bullet list.
 */
#include "game/enemies/AIMovement.hpp"

#include <cmath>

#include "base/Tags.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/map/Map.hpp"
#include "game/map/Passability.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {
namespace {
// Random steps stay inside a 26 × 26 field.
constexpr int32_t kLastCell = 25;
constexpr float kEnemyBulletSpeed = 80;

// Compares around the full circle: 359.8 and 0 differ by 359.8, which passes the second test, and
// -90 and 270 differ by 360, which fmod turns into 0.
bool SameAngle(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d < 0.5f || d > 359.5f;
}

// Two cells the footprint would newly cover: both of one free kind, never a mix.
bool SameFreeCode(int32_t a, int32_t b) { return a == b && FreeForEnemy(a); }
}  // namespace

// These statics outlive the tanks, so they are emptied by hand; the next enemy's Start looks up
// the sound again.
void AIMovement::ResetToInitial() {
    bullets.clear();
    sadasd.clear();
    SMove.reset();
    moving = false;
    debugAI = false;
}

// The parts are cached here because Start already needs them: ChangeColor reads the health and
// InitializeBullet the tank level through trigger_.
void AIMovement::Awake() {
    player = GameObject::FindWithTag(tags::kPlayer);
    GameObject* picture = gameObject()->GetChild(tank::kPicture);
    AISprite = picture ? &picture->transform() : nullptr;
    trigger_ = gameObject()->GetComponent<AITrigger>();
    look_ = gameObject()->GetComponent<Animator>();
    if (debugAI) check = true;
}

// The anchor cell the tank stands on, and the player's cell it may pursue.
void AIMovement::TakeCells() {
    const Vec3 p = transform().position();
    startPosX = CellOf(p.x);
    startPosY = CellOf(p.y);
    // With the player gone, tX and tY keep the last known cell.
    if (GameObject* target = player.get()) {
        tX = CellOf(target->transform().position().x);
        tY = CellOf(target->transform().position().y);
    }
}

void AIMovement::Start() {
    TakeCells();
    if (GameObject* o = GameObject::FindWithTag(tags::kSMove)) SMove = o->GetComponent<AudioSource>();
    invul = true;
    thisColor = AISprite ? AISprite->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
    ChangeColor();
    InitializeBullet();
    StartRoutine("waitTillStart", waitTillStart());
    // Set before the timers start, since TargetPlayer and TargetBase later overwrite it.
    AIState = states::random;
    StatesStart();
}

Routine AIMovement::waitTillStart() {
    co_await WaitForSeconds{1};
    invul = false;
    StartRoutine("WaitNDFire", WaitNDFire());
    randomInt();
    RandomMovement();
}

void AIMovement::randomInt() {
    static const char* const kDirections[] = {"top", "right", "bot", "left"};
    forRandom = kDirections[Random::Range(0, 3)];
    // A direction lasts eight steps: MoveRandom counts down and RandomMovement draws anew at 0.
    randomCounter = 8;
}

void AIMovement::Turn(float degrees) {
    if (AISprite) AISprite->SetLocalRotation(degrees);
    if (GameObject* boat = gameObject()->GetChild(tank::kEnemyBoatPicture))
        boat->transform().SetLocalRotation(AISprite ? AISprite->localRotation() : degrees);
}

void AIMovement::DriveStep(Vec3 target) {
    const Vec3 p = transform().position();
    const Vec3 d = target - p;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float step = Time::deltaTime() * 4 * speedAI;
    // The last step lands exactly on the target, because the driving loops compare positions for
    // equality and would not end on an overshoot. At speedAI 32 a frame of 0.02 s covers 0.02 × 4
    // × 32 = 2.56 units, so a tank 2 units away is put on the target.
    transform().SetPosition(distance <= step || distance == 0 ? target : p + d * (step / distance));
}

float AIMovement::PictureAngle() const { return AISprite ? AISprite->localRotation() : 0; }

void AIMovement::RandomMovement() {
    // Waits only while time is stopped and RandomPermission is off; WaitTillRandomMove then asks
    // again every quarter second.
    if (!GameLevelProgress::RandomPermission && GameLevelProgress::timeStop) {
        StartRoutine(WaitTillRandomMove());
        return;
    }
    const Vec3 p = transform().position();
    const int32_t x = CellOf(p.x), y = CellOf(p.y);
    if (randomCounter == 0) randomInt();
    GameLevelProgress::RandomPermission = true;
    // The anchor (x, y) is the upper left cell of the footprint, which covers columns x and x + 1
    // and rows y and y - 1. Each direction tests just the two cells newly covered: from x 5, y 7,
    // "top" looks at row 8, columns 5 and 6, and "right" at column 7, rows 7 and 6.
    const Grid& g = Map::map;
    int32_t nx = x, ny = y;
    if (forRandom == "top") {
        // The turn comes before the test, so a blocked tank still faces the obstacle and fires at
        // it.
        Turn(180);
        if (y + 1 <= kLastCell && x + 1 <= kLastCell && SameFreeCode(g.At(y + 1, x, -1), g.At(y + 1, x + 1, -1)))
            ny = y + 1;
    } else if (forRandom == "right") {
        Turn(90);
        if (x + 2 <= kLastCell && y >= 1 && SameFreeCode(g.At(y, x + 2, -1), g.At(y - 1, x + 2, -1))) nx = x + 1;
    } else if (forRandom == "bot") {
        Turn(0);
        // The newly covered row is y - 2, so the anchor goes no lower than row 1, with the lower
        // half of the tank on row 0.
        if (y >= 2 && x + 1 <= kLastCell && SameFreeCode(g.At(y - 2, x, -1), g.At(y - 2, x + 1, -1))) ny = y - 1;
    } else if (forRandom == "left") {
        Turn(270);
        if (x >= 1 && y >= 1 && SameFreeCode(g.At(y, x - 1, -1), g.At(y - 1, x - 1, -1))) nx = x - 1;
    }
    // Keeps the tank's own z, as MoveRandom compares whole positions; another z would make a
    // blocked tank drive.
    const Vec3 Move{kCellSize * nx, kCellSize * ny, p.z};
    if (nx == x && ny == y)
        StartRoutine(WaitTillChange(Move, x, y));
    else
        StartRoutine(MoveRandom(Move, x, y));
}

Routine AIMovement::WaitTillRandomMove() {
    co_await WaitForSeconds{0.25f};
    RandomMovement();
}

Routine AIMovement::WaitTillChange(Vec3 Move, int32_t lastPosX, int32_t lastPosY) {
    co_await WaitForSeconds{1};
    // The tank stands at Move already: the step ends at once and tries the same direction again.
    StartRoutine(MoveRandom(Move, lastPosX, lastPosY));
    randomInt();
}

Routine AIMovement::MoveRandom(Vec3 Move, int32_t lastPosX, int32_t lastPosY) {
    while (transform().position() != Move) {
        DriveStep(Move);
        // One sound serves all enemies, so it is started only when it is not already playing.
        if (AudioSource* sound = SMove.get())
            if (!sound->isPlaying()) sound->Play();
        co_await NextFrame{};
    }
    TakeCells();
    // The old footprint is cleared before the new one is written because the two overlap. Going
    // from x 5 to x 6, column 6 belongs to both and would be wiped in the reverse order. The
    // anchor comes last, over the body code just written in its cell.
    for (int32_t row : {lastPosY, lastPosY - 1})
        for (int32_t column : {lastPosX, lastPosX + 1}) Map::map.Set(row, column, block::kEmpty);
    for (int32_t row : {startPosY, startPosY - 1})
        for (int32_t column : {startPosX, startPosX + 1}) Map::map.Set(row, column, block::kEnemyBody);
    Map::map.Set(startPosY, startPosX, block::kEnemyAnchor);
    --randomCounter;
    ++changeState;
    // Steps are counted in the random state too, so a tank whose timer fires after 14 steps turns
    // to pursuit at the end of its current step.
    if (AIState == states::targetPlayer && changeState >= 11) {
        StartRoutine("SetWeight", SetWeight(startPosX, startPosY, tX, tY));
        // SetWeight waits at least one frame before MoveAI counts on, so this zero is in place by
        // then.
        changeState = 0;
    } else if (AIState == states::targetBase && changeState >= 11) {
        // The same cell as kBaseX and kBaseY in AIPursuit.cpp; the two must change together.
        StartRoutine("SetWeight", SetWeight(startPosX, startPosY, 8, 1));
        changeState = 0;
    } else {
        RandomMovement();
    }
    if (AudioSource* sound = SMove.get()) sound->Pause();
}

// --- The gun.

void AIMovement::InitializeBullet() {
    // The tank reuses this one bullet for every shot. If the template gives no object, bulletInUse
    // stays empty and Fire does nothing.
    GameObject* made = bulletTemplate.Instantiate();
    if (!made) return;
    bulletInUse = made;
    if (auto* controller = made->GetComponent<BulletController>()) {
        controller->AIOwner = true;
        if (trigger_ && trigger_->tankLevel >= 3) controller->bulletSpeed = kEnemyBulletSpeed;
    }
    made->SetActive(false);
    bullets.emplace_back(made);
}

Routine AIMovement::WaitNDFire() {
    for (;;) {
        randFloat = Random::Range(0.0f, 2.5f);
        co_await WaitForSeconds{randFloat};
        // A round that falls into a time stop is dropped, not held back: the loop draws a new
        // pause of up to 2.5 seconds.
        if (!GameLevelProgress::timeStop && permissionFire) Fire();
    }
}

void AIMovement::Fire() {
    GameObject* bullet = bulletInUse.get();
    // A bullet still active blocks the next shot, so a tank has at most one in flight.
    if (!bullet || bullet->activeSelf()) return;
    Transform& t = bullet->transform();
    t.SetPosition(gun->position());
    // The bullet flies along its own up axis: opposite the picture's way of counting.
    const float angle = PictureAngle();
    if (SameAngle(angle, 0))
        t.SetRotation(180);
    else if (SameAngle(angle, 90))
        t.SetRotation(270);
    else if (SameAngle(angle, 180))
        t.SetRotation(0);
    else if (SameAngle(angle, 270))
        t.SetRotation(90);
    // Switched on last, once its place and heading are set, so it does not appear where the
    // previous shot ended.
    bullet->SetActive(true);
}

// --- Tint and shield.

bool AIMovement::TintFor(int32_t health, Color& out) {
    switch (health) {
        case 5: out = {0.05f, 1, 0, 1}; return true;
        case 4: out = {0.45f, 0.8f, 0.4f, 1}; return true;
        case 3: out = {1, 1, 0.4f, 1}; return true;
        case 1: out = {1, 1, 1, 1}; return true;
        // Health 2 has no tint of its own: a tank going from 3 to 2 keeps the yellow of 3.
        default: return false;
    }
}

void AIMovement::ChangeColor() {
    if (!thisColor || !trigger_) return;
    Color tint;
    if (TintFor(trigger_->health, tint)) thisColor->color = tint;
}

Routine AIMovement::InvulEnemy() {
    invul = true;
    co_await WaitForSeconds{5};
    // Only the look depends on the shield part; the invulnerability ends even when that part is
    // missing.
    if (GameObject* shield = gameObject()->GetChild(tank::kEnemyShield))
        if (auto* look = shield->GetComponent<Animator>()) look->SetBool("shieldActive", false);
    invul = false;
}

Json AIMovement::DumpTank() const {
    Json out{{"id", gameObject()->slot()},
             {"AIState", static_cast<int>(AIState)},
             {"changeState", changeState},
             {"invul", invul}};
    // Without a trigger these keys are absent, while the boat and pistol keys below are written as
    // false when their parts are missing.
    if (trigger_) {
        out["health"] = trigger_->health;
        out["tankLevel"] = trigger_->tankLevel;
        out["dead"] = trigger_->dead;
        out["bonus"] = trigger_->bonus;
        out["anchor"] = {trigger_->thisX, trigger_->thisY};
    }
    GameObject* boatPart = gameObject()->GetChild(tank::kEnemyBoatCollider);
    auto* boat = boatPart ? boatPart->GetComponent<KorablikBonus>() : nullptr;
    auto* pistol = gameObject()->GetComponent<EnemyPistoletBonus>();
    out["korablikEnemyOn"] = boat && boat->korablikEnemyOn;
    out["pistoleteOn"] = pistol && pistol->pistoleteOn;
    return out;
}

Json AIMovement::Dump() {
    Json out{{"moving", moving}, {"debugAI", debugAI}};
    return out;
}

}  // namespace mirello
