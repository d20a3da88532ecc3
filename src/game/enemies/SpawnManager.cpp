/*
 * Creates the level's tanks inactive in one batch, then activates them one by one on a timer.
 * Start launches two routines side by side: WaitSec fills the static tank list, while SpawnFormula
 * loops and releases the entry at curTank, so list order is release order. The counts of released
 * and living tanks are shared through GameLevelProgress, and permissionSpawn holds releases back
 * while the field is full.
 */
#include "game/enemies/SpawnManager.hpp"

#include <string>

#include "game/enemies/AITrigger.hpp"
#include "game/map/LevelData.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Animator.hpp"

namespace mirello {
namespace {
constexpr int32_t kSpawnPointsUsed = 3;

// Indexes are zero-based, so these are the fourth, seventh, tenth, thirteenth and sixteenth tanks
// in the list.
bool IsCarrier(int32_t index) { return index == 3 || index == 6 || index == 9 || index == 12 || index == 15; }
}  // namespace

// Each level takes 0.04 seconds off: level 1 gives 98 * 60 / 3000 = 1.96 seconds, level 35 gives
// 0.6.
float SpawnManager::ReleasePause(int32_t level) {
    return (static_cast<float>(level) * -2.0f + 100.0f) * 60.0f / 3000.0f;
}

void SpawnManager::Start() {
    current = this;
    StartRoutine("WaitSec", WaitSec());
    StartRoutine("SpawnFormula", SpawnFormula());
}

void SpawnManager::FixedUpdate() {
    if (GameLevelProgress::gameOverState) gameObject()->SetActive(false);
}

Routine SpawnManager::WaitSec() {
    co_await WaitForSeconds{1};
    spawnTanks();
}

void SpawnManager::spawnTanks() {
    const int32_t level = GameLevelProgress::currLevel;
    // A level number outside the list gives a null roster, hence a count of 0 and no tanks.
    const LevelData* roster = level >= 1 && level <= static_cast<int32_t>(levels.size()) ? levels[level - 1] : nullptr;
    const size_t points = Map::spawnObjects.size();
    const size_t count = roster ? roster->tankTemplates.size() : 0;
    // The level checks refuse such levels when they are built; a broken one still plays with what it has.
    if (count < static_cast<size_t>(GameLevelProgress::kEnemiesPerLevel) || points < kSpawnPointsUsed)
        Log::Error("level " + std::to_string(level) + " has " + std::to_string(count) + " enemies and " +
                   std::to_string(points) + " spawn points; 20 and 3 are needed, the spawner uses what there is");
    if (points == 0) return;
    for (size_t i = 0; i < count && i < static_cast<size_t>(GameLevelProgress::kEnemiesPerLevel); ++i) {
        // The increment comes before the use, so from 0 the points are taken in the order 1, 2, 0,
        // 1.
        ++curSpawn;
        GameObject* point = Map::spawnObjects[static_cast<size_t>(curSpawn) % points].get();
        const Template* made = roster->tankTemplates[i];
        if (point && made && *made) {
            if (GameObject* tank = made->Instantiate(point->transform().position(), 0)) {
                tank->SetActive(false);
                tanks.emplace_back(tank);
            }
        }
        if (curSpawn == kSpawnPointsUsed - 1) curSpawn = -1;
    }
}

Routine SpawnManager::SpawnFormula() {
    for (;;) {
        // Permission is renewed only here, before the pause; a place freed during the pause is
        // noticed on the next round.
        if (GameLevelProgress::AIAlive <= kMaxOnField - 1) permissionSpawn = true;
        co_await WaitForSeconds{ReleasePause(GameLevelProgress::currLevel)};
        if (GameLevelProgress::AIalreadySpawned >= GameLevelProgress::kEnemiesPerLevel || !permissionSpawn) continue;
        // Added to the pause, this makes level 1's first release come after 3.46 seconds, later
        // than the one-second wait that precedes filling the list.
        co_await WaitForSeconds{1.5f};
        tankSetActive();
    }
}

void SpawnManager::tankSetActive() {
    if (GameLevelProgress::AIalreadySpawned >= GameLevelProgress::kEnemiesPerLevel) return;
    ++GameLevelProgress::AIalreadySpawned;
    GameObject* tank = curTank < static_cast<int32_t>(tanks.size()) ? tanks[curTank].get() : nullptr;
    if (tank) tank->SetActive(true);
    // Icons go out from the end of the list: tank 0 switches off icon 19, tank 19 icon 0.
    const int32_t icon = GameLevelProgress::kEnemiesPerLevel - 1 - curTank;
    if (icon >= 0 && icon < static_cast<int32_t>(InterfaceAI::InterfaceAIList.size()))
        if (GameObject* o = InterfaceAI::InterfaceAIList[icon].get()) o->SetActive(false);
    if (tank && IsCarrier(curTank)) {
        if (auto* look = tank->GetComponent<Animator>()) look->SetBool("BonusSpawn", true);
        if (auto* trigger = tank->GetComponent<AITrigger>()) trigger->bonus = true;
    }
    ++GameLevelProgress::AIAlive;
    if (GameLevelProgress::AIAlive == kMaxOnField) permissionSpawn = false;
    if (curTank < GameLevelProgress::kEnemiesPerLevel - 1) ++curTank;
}

Json SpawnManager::Dump() const {
    return {{"curSpawn", curSpawn}, {"curTank", curTank}, {"permissionSpawn", permissionSpawn}};
}

}  // namespace mirello
