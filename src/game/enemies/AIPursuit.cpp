// AIMovement's pursuit: the behaviour states, the weight map of every step and the step itself.
#include <string>

#include "game/enemies/AIMovement.hpp"
#include "game/enemies/WeightMap.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/TextMesh.hpp"

namespace mirello {
namespace {
// Where the player's tank comes back after a death: the enemies' way into the base.
constexpr int32_t kBaseX = 8, kBaseY = 1;
// A tank at this anchor drops straight onto the base cell.
constexpr Vec3 kAboveBase{256, 96, 0};
constexpr int32_t kGiveUpSteps = 10;
}  // namespace

void AIMovement::StatesStart() {
    StartRoutine("TargetPlayer", TargetPlayer());
    StartRoutine("TargetBase", TargetBase());
}

// Whichever of the two fires last holds for the rest of the tank's life.
Routine AIMovement::TargetPlayer() {
    co_await WaitForSeconds{static_cast<float>(Random::Range(6, 19))};
    AIState = states::targetPlayer;
}

Routine AIMovement::TargetBase() {
    co_await WaitForSeconds{static_cast<float>(Random::Range(12, 39))};
    AIState = states::targetBase;
}

void AIMovement::ShowLabels(const Grid& weights) {
    if (!asdf) return;
    for (int32_t i = 0; i < weights.rows(); ++i)
        for (int32_t j = 0; j < weights.columns(); ++j)
            if (GameObject* label = asdf.Instantiate({kCellSize * j + 16, kCellSize * i, 0}, 0)) {
                if (auto* text = label->GetComponentInChildren<TextMesh>(true))
                    text->text = std::to_string(weights.At(i, j));
                sadasd.emplace_back(label);
            }
}

Routine AIMovement::SetWeight(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY) {
    if (GameLevelProgress::timeStop) co_await WaitForSeconds{1};
    Grid cMap;
    if (check) {
        // The labels show the map as seeded, before the wave.
        cMap = SeedWeightMap(Map::map, startX, startY, targetX, targetY);
        ShowLabels(cMap);
        SpreadWave(cMap, startX, startY);
    } else {
        cMap = BuildWeightMap(Map::map, startX, startY, targetX, targetY);
    }
    co_await NextFrame{};
    if (GameLevelProgress::timeStop)
        StartRoutine(SetWeight(startX, startY, targetX, targetY));
    else
        StartRoutine(MoveAI(std::move(cMap), startX, startY));
}

Routine AIMovement::MoveAI(Grid weightMap, int32_t myPosX, int32_t myPosY) {
    const Grid& W = weightMap;
    const int32_t x = myPosX, y = myPosY;
    const int32_t w = W.At(y, x, -2);
    int32_t newX = x, newY = y;
    ++changeState;

    // The first lower neighbour of weight 1 or more; the tank turns to it, and moves only onto 2 or more.
    auto lower = [&](int32_t v) { return v >= 1 && v < w; };
    int32_t neighbour = 0;
    if (x + 1 < Map::mapWidth && lower(W.At(y, x + 1))) {
        Turn(90);
        neighbour = W.At(y, x + 1);
        if (neighbour >= 2) newX = x + 1;
    } else if (y + 1 < Map::mapHeight && lower(W.At(y + 1, x))) {
        Turn(180);
        neighbour = W.At(y + 1, x);
        if (neighbour >= 2) newY = y + 1;
    } else if (x >= 1 && lower(W.At(y, x - 1))) {
        Turn(270);
        neighbour = W.At(y, x - 1);
        if (neighbour >= 2) newX = x - 1;
    } else if (y >= 1 && lower(W.At(y - 1, x))) {
        Turn(0);
        neighbour = W.At(y - 1, x);
        if (neighbour >= 2) newY = y - 1;
    }
    if (neighbour == 1) changeState = 0;
    const int32_t reached = W.At(newY, newX, -2);
    if (reached != 0 && reached != 1) --changeState;
    if (AIState == states::targetBase && transform().position() == kAboveBase &&
        Map::map.At(kBaseY, kBaseX, -1) == block::kEmpty)
        newY -= 2;
    if (Map::map.At(kBaseY, kBaseX, -1) == block::kEnemyAnchor) changeState = 0;

    const Vec3 destination{kCellSize * newX, kCellSize * newY, 0};
    while (transform().position() != destination) {
        DriveStep(destination);
        co_await NextFrame{};
    }

    // The footprint follows at once, as at the end of a random step: the next map must see the tank
    // where it stands, and the grid's own upkeep only catches up at the next physics step (none
    // may run before this frame's map is built).
    if (newX != x || newY != y) {
        for (int32_t row : {y, y - 1})
            for (int32_t column : {x, x + 1}) Map::map.Set(row, column, block::kEmpty);
        for (int32_t row : {newY, newY - 1})
            for (int32_t column : {newX, newX + 1}) Map::map.Set(row, column, block::kEnemyBody);
        Map::map.Set(newY, newX, block::kEnemyAnchor);
    }
    if (newX == kBaseX && newY == kBaseY) Turn(90);
    if (newX == x && newY == y) {
        ++changeState;
        if (look_) look_->SetBool("isMoving", false);
        moving = false;
        if (AudioSource* sound = SMove.get()) sound->Pause();
    } else {
        if (look_) look_->SetBool("isMoving", true);
        if (!moving) {
            moving = true;
            if (AudioSource* sound = SMove.get()) sound->Play();
        }
    }
    for (auto& label : sadasd)
        if (GameObject* o = label.get()) Destroy(o);
    sadasd.clear();
    tX = PlayerController::playerX;
    tY = PlayerController::playerY;
    if (AIState == states::targetPlayer && changeState <= kGiveUpSteps - 1) {
        StartRoutine(SetWeight(newX, newY, tX, tY));
    } else if (AIState == states::targetBase && changeState <= kGiveUpSteps - 1) {
        StartRoutine(SetWeight(newX, newY, kBaseX, kBaseY));
    } else if (changeState >= kGiveUpSteps) {
        randomInt();
        RandomMovement();
        changeState = 0;
    }
}

}  // namespace mirello
