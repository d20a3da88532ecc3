/*
 * Moves the player's tank by stick and escalator and keeps a grid of free and blocked cells that
 * decides where it may go. In each frame that is not frozen, Update steers by the weights of the
 * frame before, then lifts the tank's marks, refreshes its cell, weighs the map again if needed
 * and sets the marks back. On an escalator two routines start each other cell by cell, with
 * permissionActions false so that the stick stays out. Cell, permission and weights are static,
 * and PlayerTrigger and ReleaseManager write some of them directly.
 */
#include "game/player/PlayerController.hpp"

#include <algorithm>
#include <cmath>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/map/Passability.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
constexpr int32_t kField = 26;
// Driving stops at kBlocked, while an escalator's ride goes on only over kFree.
constexpr int32_t kBlocked = -2, kFree = -1;
constexpr float kCell = kCellSize;
constexpr float kCellsPerSecond = 4;

// The codes FreeForPlayer refuses, as bits: all of them lie in 0..31.
constexpr uint32_t kPlayerBlockedBits = [] {
    uint32_t bits = 0;
    for (int32_t code = 0; code < 32; ++code)
        if (!FreeForPlayer(code)) bits |= 1u << code;
    return bits;
}();

// FreeForPlayer without branches, for the pass over every cell each frame.
constexpr bool FreeCell(int32_t code) {
    // A negative code turns into a large unsigned number, so like any code from 32 up it counts as
    // free. The mask keeps the shift defined for those: code 33 looks at bit 1, but c < 32
    // discards the answer.
    const uint32_t c = static_cast<uint32_t>(code);
    return !((c < 32) & static_cast<bool>((kPlayerBlockedBits >> (c & 31u)) & 1u));
}

// The distance for this frame: at a delta of 0.05 s, 4 cells a second make a fifth of a cell.
float Step() { return kCellsPerSecond * kCell * Time::deltaTime(); }
}  // namespace

void PlayerController::Awake() { SetUp(); }

void PlayerController::Start() {
    SetUp();
    if (GameObject* o = GameObject::FindWithTag(tags::kPlayerMove)) playerMoveSound = o->GetComponent<AudioSource>();
    player = gameObject();
    GameObject* picture = gameObject()->GetChild(tank::kPicture);
    playerSprite = picture ? &picture->transform() : nullptr;
    Vec3 p = transform().position();
    // RefreshCell moves the cell by at most one per axis and frame, so it has to start from the
    // real position.
    playerX = CellOf(p.x);
    playerY = CellOf(p.y);
    if (animator_) {
        // Cleared first, because at level 1 the next line sets this same flag again.
        animator_->SetBool("isLevel1", false);
        animator_->SetBool("isLevel" + std::to_string(GameLevelProgress::playerTankLevel), true);
    }
    if (GameObject* o = GameObject::FindWithTag(tags::kJoystick)) joystickController = o->GetComponent<Joystick>();
}

// Runs when the tank is created and again when it first becomes active.
void PlayerController::SetUp() {
    playerPistolUp = gameObject()->GetComponent<PistoletBonus>();
    if (!playerPistolUp) playerPistolUp = FindObjectOfType<PistoletBonus>();
    GameObject* boat = gameObject()->GetChild(tank::kPlayerBoatCollider);
    playerKorablikUp = boat ? boat->GetComponent<KorablikBonus>() : nullptr;
    // The stored keys bring the bonuses back on a new tank; PlayerTrigger::Die sets both to 0.
    if (Settings::GetInt(keys::kPistolet) == 1 && playerPistolUp) playerPistolUp->pistoleteOn = true;
    if (Settings::GetInt(keys::kKorablik) == 1) {
        if (playerKorablikUp) playerKorablikUp->korablikOn = true;
        if (auto* c = boat ? boat->GetComponent<BoxCollider>() : nullptr) c->SetEnabled(true);
        if (GameObject* picture = gameObject()->GetChild(tank::kPlayerBoatPicture))
            if (auto* r = picture->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
        invul = true;
    }
    weightMapPlayer = Grid(kField, kField);
    weapon = gameObject()->GetComponent<WeaponController>();
    animator_ = gameObject()->GetComponent<Animator>();
    permissionActions = true;
}

void PlayerController::OnEnable() {
    WhileEnabled(PlayerInput::OnPlayerInput.Listen([this](std::string button) { PlayerInputReaction(button); }));
}

void PlayerController::PlayerInputReaction(const std::string& inputButton) {
    // As driving: a frozen game does not fire (a bullet would hang in the air), and neither does a
    // tank that may not act, except on an escalator's ride.
    if (Time::timeScale() == 0) return;
    if (!permissionActions && !escalator) return;
    if ((inputButton == "Fire1" || inputButton == "Fire2") && weapon) weapon->Fire();
}

void PlayerController::Update() {
    if (Time::timeScale() == 0) return;
    // Without permission the stick is ignored, but the cell and the marks below still follow the
    // tank, as on an escalator.
    if (permissionActions) JoystickStep();
    // Lifted before RefreshCell changes playerX and playerY, or the marks at the old cell would
    // stay. It also keeps the tank's own cells from being weighed as marks.
    MarkFootprint(block::kEmpty);
    RefreshCell();
    // The cells inside both grids, row by row through their storage.
    const int32_t rows = std::min({mapHeight, Map::map.rows(), weightMapPlayer.rows()});
    const int32_t columns = std::min({mapWidth, Map::map.columns(), weightMapPlayer.columns()});
    // The map is compared without the tank's footprint, so standing still costs no rebuild.
    // Comparing the weights too catches a grid that was replaced or changed elsewhere, as SetUp
    // does.
    if (rows == weightsRows_ && columns == weightsColumns_ && playerX == weightsX_ && playerY == weightsY_ &&
        Map::map == weightsFrom_ && weightMapPlayer == weightsBuilt_) {
        // The marks were lifted above, so this early way out has to set them back as well.
        MarkFootprint(block::kPlayerTank);
        return;
    }
    weightsFrom_ = Map::map;
    bool cleared = false;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t* map = Map::map.data() + static_cast<size_t>(i) * Map::map.columns();
        int32_t* weights = weightMapPlayer.data() + static_cast<size_t>(i) * weightMapPlayer.columns();
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t cell = map[j];
            weights[j] = FreeCell(cell) ? kFree : kBlocked;
            // A mark the tank left behind.
            if (cell == block::kPlayerTank && i != playerY && j != playerX) {
                map[j] = block::kEmpty;
                cleared = true;
            }
        }
    }
    // Marks cleared here were weighed as marks: the next frame, without them, is weighed afresh.
    weightsRows_ = cleared ? -1 : rows;
    weightsColumns_ = columns;
    weightsX_ = playerX;
    weightsY_ = playerY;
    weightsBuilt_ = weightMapPlayer;
    MarkFootprint(block::kPlayerTank);
}

// Example with 32-unit cells: a tank of column 3 stands at x 96 and becomes column 4 past 113, yet
// falls back to 3 only below 111. The two units between keep the column it had.
void PlayerController::RefreshCell() {
    // A cell changes only once the tank is well past its line, so it does not flicker on the border.
    Vec3 p = transform().position();
    // The limits hold playerX in 0..24 and playerY in 1..25, so the 2 × 2 footprint stays inside
    // the 26 × 26 field.
    if (playerX <= 23 && p.x - kCell * playerX > 17) ++playerX;
    if (CellOf(p.x) < playerX && playerX >= 1 && std::fmod(p.x, kCell) < 15) --playerX;
    if (playerY <= 24 && p.y - kCell * playerY > 17) ++playerY;
    if (CellOf(p.y) < playerY && playerY >= 2 && std::fmod(p.y, kCell) < 15) --playerY;
}

// Overwrites what Map::map held in the four cells, so the ground under the tank can't be read from
// there afterwards.
void PlayerController::MarkFootprint(int32_t code) {
    for (int32_t row : {playerY, playerY - 1})
        for (int32_t column : {playerX, playerX + 1}) Map::map.Set(row, column, code);
}

void PlayerController::JoystickStep() {
    if (!joystickController) return;
    const float h = joystickController->Horizontal(), v = joystickController->Vertical();
    if (!freezePlayer) {
        const char* moved = nullptr;
        // The two diagonals split the stick into four quadrants, and 0.2 is the least tilt that
        // counts: h 0.3 with v 0.5 drives up. On an exact diagonal no branch matches. The tank is
        // put on its column line before it goes up or down, and on its row line before it goes
        // sideways.
        if (v > -h && v > 0.2f && v > h) {
            MoveLeftUnpress();
            MoveUP();
            joystickController->UpClick();
            moved = "up";
        } else if (v < -0.2f && h < -v && v < h) {
            MoveLeftUnpress();
            MoveDown();
            joystickController->DownClick();
            moved = "down";
        } else if (h > -v && h > 0.2f && h > v) {
            MoveUPUnpress();
            MoveRight();
            joystickController->RightClick();
            moved = "right";
        } else if (h < -0.2f && v < -h && v > h) {
            MoveUPUnpress();
            MoveLeft();
            joystickController->LeftClick();
            moved = "left";
        }
        // Asks mapFPlayer, because in Map::map this cell carries the tank's mark.
        if (moved && Map::mapFPlayer.At(playerY, playerX) == block::kEscalator) {
            direction = moved;
            // The number of cells the ride may last; CheckMovement takes one off for each cell it
            // starts.
            randomEscalator = Random::Range(1, 6);
            if (!escalator) StartRoutine(CheckMovement());
        }
    }
    if ((h == 0 && v == 0) || freezePlayer) {
        StopPlaySound();
        SetMoving(false);
        joystickController->UnClickAll();
    }
}

// The fallback is kBlocked, so a cell the grid does not hold stops the tank like a wall.
int32_t PlayerController::Weight(int32_t row, int32_t column) const {
    return weightMapPlayer.At(row, column, kBlocked);
}

// Turns only the picture, counterclockwise from up at 0. The moves call it before their check, so
// a blocked tank still faces the way it was pushed.
void PlayerController::Turn(float degrees) {
    if (playerSprite) playerSprite->SetRotation(degrees);
}

// Looks at the two cells above the footprint. RefreshCell raises playerY while the tank is still
// short of the new line, so even under a wall it may drive on until it reaches that line.
void PlayerController::MoveUP() {
    Turn(0);
    bool blocked =
        playerY > 24 || Weight(playerY + 1, playerX + 1) == kBlocked || Weight(playerY + 1, playerX) == kBlocked;
    if (!blocked || transform().position().y < kCell * playerY) MoveUPForCode();
}

// The footprint's lower row is playerY - 1, so the next cells down are in playerY - 2.
void PlayerController::MoveDown() {
    Turn(180);
    bool blocked =
        playerY < 2 || Weight(playerY - 2, playerX) == kBlocked || Weight(playerY - 2, playerX + 1) == kBlocked;
    if (!blocked || transform().position().y > kCell * playerY) MoveDownForCode();
}

// The footprint's right column is playerX + 1, so the next cells are in playerX + 2, in both rows.
void PlayerController::MoveRight() {
    Turn(270);
    bool blocked =
        playerX > 23 || Weight(playerY, playerX + 2) == kBlocked || Weight(playerY - 1, playerX + 2) == kBlocked;
    if (!blocked || transform().position().x < kCell * playerX) MoveRightForCode();
}

void PlayerController::MoveLeft() {
    Turn(90);
    bool blocked =
        playerX < 1 || Weight(playerY, playerX - 1) == kBlocked || Weight(playerY - 1, playerX - 1) == kBlocked;
    if (!blocked || transform().position().x > kCell * playerX) MoveLeftForCode();
}

void PlayerController::MoveUPForCode() {
    MoveRightUnpress();
    Translate({0, Step(), 0});
}

void PlayerController::MoveDownForCode() {
    MoveRightUnpress();
    Translate({0, -Step(), 0});
}

void PlayerController::MoveRightForCode() {
    MoveUPUnpress();
    Translate({Step(), 0, 0});
}

void PlayerController::MoveLeftForCode() {
    MoveDownUnpress();
    Translate({-Step(), 0, 0});
}

// Starts sound and animation again after the snap just before may have stopped them.
void PlayerController::Translate(Vec3 delta) {
    transform().Translate(delta);
    playSoundMove();
    SetMoving(true);
}

// Puts x on the tank's column line. A tank already on it returns early; otherwise a straight drive
// up or down would stop its sound and animation every frame.
void PlayerController::MoveRightUnpress() {
    Vec3 p = transform().position();
    if (std::fmod(p.x, kCell) == 0) return;
    transform().SetPosition({kCell * playerX, p.y, 0});
    StopPlaySound();
    SetMoving(false);
}

// Does nothing at column 0, but MoveUPForCode and MoveDownForCode call MoveRightUnpress
// themselves, so a tank that really moves is aligned there too.
void PlayerController::MoveLeftUnpress() {
    if (playerX == 0) return;
    MoveRightUnpress();
}

void PlayerController::MoveUPUnpress() {
    Vec3 p = transform().position();
    if (std::fmod(p.y, kCell) == 0) return;
    transform().SetPosition({p.x, kCell * playerY, 0});
    StopPlaySound();
    SetMoving(false);
}

void PlayerController::MoveDownUnpress() { MoveUPUnpress(); }

// Called on every moving frame; the flag lets Play through once until StopPlaySound clears it.
void PlayerController::playSoundMove() {
    if (playing) return;
    if (AudioSource* s = playerMoveSound.get()) s->Play();
    playing = true;
}

void PlayerController::StopPlaySound() {
    if (!playing) return;
    playing = false;
    if (AudioSource* s = playerMoveSound.get()) s->Pause();
}

// Decides on one more cell of the ride. Only the free weights and the field's edge are asked, not
// the ground, so the ride can carry the tank on past the escalator itself.
Routine PlayerController::CheckMovement() {
    escalator = true;
    bool goesOn = false;
    Vec3 target{};
    const int32_t x = playerX, y = playerY;
    if (direction == "up") {
        goesOn = y + 1 <= 25 && x + 1 <= 24 && Weight(y + 1, x) == kFree && Weight(y + 1, x + 1) == kFree;
        target = {kCell * x, kCell * (y + 1), 0};
    } else if (direction == "down") {
        // One cell down from row 10 the footprint covers rows 9 and 8, so only row 8 is new and
        // needs checking, while the target is row 9.
        goesOn = y - 2 >= 1 && x + 1 <= 24 && Weight(y - 2, x) == kFree && Weight(y - 2, x + 1) == kFree;
        target = {kCell * x, kCell * (y - 1), 0};
    } else if (direction == "right") {
        goesOn = y - 1 >= 1 && x + 2 <= 24 && Weight(y, x + 2) == kFree && Weight(y - 1, x + 2) == kFree;
        target = {kCell * (x + 1), kCell * y, 0};
    } else if (direction == "left") {
        goesOn = x - 1 >= 0 && y - 1 >= 1 && Weight(y, x - 1) == kFree && Weight(y - 1, x - 1) == kFree;
        target = {kCell * (x - 1), kCell * y, 0};
    }
    if (goesOn) {
        StartRoutine(MoveEscalator(target));
        permissionActions = false;
        // A draw of 3 gives three cells: the count goes 2, 1, 0, and MoveEscalator ends the ride
        // when it finds 0.
        --randomEscalator;
    } else {
        randomEscalator = 0;
        escalator = false;
        permissionActions = true;
    }
    // The only co_await here, and what makes this function a coroutine at all.
    co_await NextFrame{};
}

// Glides to the target at driving speed, then ends the ride or asks CheckMovement for the next
// cell.
Routine PlayerController::MoveEscalator(Vec3 coordDirection) {
    while (transform().position() != coordDirection) {
        Vec3 p = transform().position(), d = coordDirection - p;
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), step = Step();
        // The last step lands exactly on the target. The loop compares positions for equality and
        // would otherwise overshoot and never end.
        transform().SetPosition(distance <= step ? coordDirection : p + d * (step / distance));
        co_await NextFrame{};
    }
    // Even if the tank already stood on the target, this frame lets CheckMovement lower the count
    // before it is read.
    co_await NextFrame{};
    if (randomEscalator <= 0) {
        escalator = false;
        permissionActions = true;
    } else {
        StartRoutine(CheckMovement());
    }
}

void PlayerController::SetMoving(bool moving) {
    if (animator_) animator_->SetBool("isMoving", moving);
}

// These statics outlive the tank. The emptied weights answer kBlocked everywhere until SetUp makes
// a new grid.
void PlayerController::ResetToInitial() {
    playerX = playerY = 0;
    permissionActions = true;
    weightMapPlayer.clear();
    playerMoveSound.reset();
}

Json PlayerController::Dump() {
    return {{"playerX", playerX},
            {"playerY", playerY},
            {"permissionActions", permissionActions},
            {"weightMapPlayer", weightMapPlayer}};
}

}  // namespace mirello
