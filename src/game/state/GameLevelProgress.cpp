/*
 * Holds the score, lives, counters and world choice that last from one scene load to the next, and
 * runs the end of a level. FixedUpdate takes an aiCount of zero as a win and starts WaitTillClear.
 * startGameOver leads to the loss through noAdsCor, straight away or after an extra-life offer
 * answered by adsYes and RewardedShown or by adsNo. Both endings wait, sweep the shared object
 * lists and hand over to the score screen; clearStarted, which both set, keeps a second ending
 * from starting over the first.
 */
#include "game/state/GameLevelProgress.hpp"

#include <algorithm>
#include <climits>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/bonuses/BonusesManager.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameStateChanges.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/Wall.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Screen.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {
namespace {
Json OptionalText(const std::optional<std::string>& s) { return s ? Json(*s) : Json(); }
// After the offer the sound comes back only for a player who has not turned it off.
void SoundBack() { AudioListener::SetVolume(Settings::GetString(keys::kSound) != "00" ? 1 : 0); }
}  // namespace

void GameLevelProgress::ResetEnemyCounters() {
    // FixedUpdate takes zero here as a won level, so the count must be full again before the next
    // level's watcher runs.
    aiCount = kEnemiesPerLevel;
    AIalreadySpawned = 0;
    AIAlive = 0;
    FirstAIDead = 0;
    SecondAIDead = 0;
    ThirdAIDead = 0;
    FourthAIDead = 0;
}

void GameLevelProgress::AddScore(int32_t points) {
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483000 plus 1000 gives
    // 2147484000, which is then held at 2147483647.
    const int64_t sum = int64_t{score} + points;
    score = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void GameLevelProgress::AddLife() {
    if (playerLifes < INT32_MAX) ++playerLifes;
}

// Ties do not count: with 25000 stored, 25000 fails and 25100 passes; with 0 stored, 20000 still
// fails at the floor.
bool GameLevelProgress::IsNewRecord(int32_t candidate) { return candidate > gameHiScore && candidate > kRecordFloor; }

// Level 12 of world "3" gives "123"; with no world the key is the bare level number.
std::string GameLevelProgress::LevelPassedKey(int32_t level) { return std::to_string(level) + currWorld.value_or(""); }

// These values repeat the header's initial ones by hand, so a changed default has to be changed in
// both places.
void GameLevelProgress::ResetToInitial() {
    gameOverState = false;
    currWorld.reset();
    lastWorld.reset();
    playerLifes = 3;
    playerTankLevel = 1;
    score = 0;
    HiScore = 20000;
    currLevel = 1;
    ResetEnemyCounters();
    sounds = true;
    LevelSelected = false;
    WordSelected = false;
    passedLevels = 0;
    RandomPermission = true;
    timeStop = false;
    adsCount = 3;
    adsPermission = true;
    playerObject.reset();
    gameHiScore = 0;
    passedLevelsPrefs = 0;
}

Json GameLevelProgress::Dump() {
    return {{"gameOverState", gameOverState},
            {"currWorld", OptionalText(currWorld)},
            {"lastWorld", OptionalText(lastWorld)},
            {"playerLifes", playerLifes},
            {"playerTankLevel", playerTankLevel},
            {"score", score},
            {"HiScore", HiScore},
            {"currLevel", currLevel},
            {"AIalreadySpawned", AIalreadySpawned},
            {"aiCount", aiCount},
            {"AIAlive", AIAlive},
            {"FirstAIDead", FirstAIDead},
            {"SecondAIDead", SecondAIDead},
            {"ThirdAIDead", ThirdAIDead},
            {"FourthAIDead", FourthAIDead},
            {"sounds", sounds},
            {"LevelSelected", LevelSelected},
            {"WordSelected", WordSelected},
            {"passedLevels", passedLevels},
            {"RandomPermission", RandomPermission},
            {"timeStop", timeStop},
            {"adsCount", adsCount},
            {"adsPermission", adsPermission},
            {"playerObject", playerObject.alive()},
            {"gameHiScore", gameHiScore},
            {"passedLevelsPrefs", passedLevelsPrefs}};
}

// --- The level's watcher: the end of a level, won or lost, and the hand-over to the score screen.

namespace {
void StopSound(GameObject* holder) {
    if (holder)
        if (auto* source = holder->GetComponent<AudioSource>()) source->Stop();
}

void DestroyAll(std::vector<Ref<GameObject>>& list) {
    for (auto& o : list)
        if (o) Destroy(o.get());
}
}  // namespace

bool GameLevelProgress::IsRewardLoaded() const { return rewardReady(); }

void GameLevelProgress::Start() {
    gamestate::RenewExtraLifeOffers();
    PlayerTrigger::gameProgress = this;
}

void GameLevelProgress::FixedUpdate() {
    if (aiCount != 0) return;
    gameOverState = true;
    // aiCount stays at zero for the steps that follow, so without this flag each of them would
    // start another ending.
    if (!clearStarted) {
        disableMenuPause();
        clearStarted = true;
        StartRoutine("WaitTillClear", WaitTillClear());
    }
    // Every step: an enemy object still alive may try to start its engine again.
    StopSound(GameObject::FindWithTag(tags::kSMove));
}

void GameLevelProgress::disableMenuPause() {
    menuBtn->interactable = false;
    pauseBtn->interactable = false;
}

void GameLevelProgress::HandOverToScoreScreen() {
    PlayController->SetActive(false);
    PlayerController::permissionActions = true;
    GameOverSprite->SetActive(false);
    ScreenScore->SetActive(true);
}

Routine GameLevelProgress::WaitTillClear() {
    StopSound(GameObject::Find("Sound - PlayerMove"));
    // The lists are read only after the wait, so anything added to them meanwhile is swept too.
    co_await WaitForSeconds{2};
    SweepBattlefield();
    HandOverToScoreScreen();
}

// Destroyed in the lists' order, emptied in another: each list is walked whole before any goes.
void GameLevelProgress::SweepBattlefield() {
    DestroyAll(Map::allObject);
    DestroyAll(AIMovement::sadasd);
    DestroyAll(AITrigger::blowList);
    DestroyAll(SpawnManager::tanks);
    DestroyAll(Map::spawnObjects);
    DestroyAll(InterfaceAI::InterfaceAIList);
    DestroyAll(AIMovement::bullets);
    DestroyAll(BonusesManager::bonusSpawned);
    for (auto& wall : BaseManager::baseTexture)
        if (wall) Destroy(wall.get());
    // The lists are static and outlive the scene; left filled, they would carry dead entries into
    // the next level.
    BaseManager::baseTexture.clear();
    BonusesManager::bonusSpawned.clear();
    AIMovement::bullets.clear();
    InterfaceAI::InterfaceAIList.clear();
    Map::spawnObjects.clear();
    Map::allObject.clear();
    AIMovement::sadasd.clear();
    AITrigger::blowList.clear();
    SpawnManager::tanks.clear();
}

void GameLevelProgress::startGameOver() {
    // Only exactly zero lives can bring the offer: noAdsCor leaves -1, so a loss already settled
    // is not offered again.
    if (playerLifes == 0 && IsRewardLoaded() && adsCount > 0 && adsPermission) {
        adsPermission = false;
        adsMenu->SetActive(true);
        // GameOverSprite also reads this zero and keeps its caption hidden while the offer is
        // open.
        Time::SetTimeScale(0);
        disableMenuPause();
        AudioListener::SetVolume(0);
        return;  // the game stands still until the player answers
    }
    StartRoutine("noAdsCor", noAdsCor());
}

void GameLevelProgress::adsYes() {
    AudioListener::SetVolume(1);
    Time::SetTimeScale(0);
    adsMenu->SetActive(false);
    menuBtn->interactable = true;
    pauseBtn->interactable = true;
    AudioListener::SetVolume(0);
    Log::Warning("rewarded video asked of the ads network");
    // The answer may come after this level's watcher is gone with its scene.
    Ref<GameLevelProgress> self = this;
    showReward([self](bool success) {
        if (GameLevelProgress* progress = self.get()) progress->RewardedShown(success);
    });
}

void GameLevelProgress::RewardedShown(bool success) {
    Log::Debug(std::string("reward ") + (success ? "True" : "False"));
    Time::SetTimeScale(1);
    SoundBack();
    if (success) {
        // The level goes straight on: no press of the pause button, so no pause and no interstitial
        // right after the video.
        playerLifes = 1;
        // From the full three offers, three watched videos in one level bring this to 0, and
        // startGameOver then goes straight to the loss.
        adsCount -= 1;
        adsPermission = true;
        StartRoutine("playerSpawn", playerSpawn());
    } else {
        StartRoutine("noAdsCor", noAdsCor());
    }
}

void GameLevelProgress::adsNo() {
    Time::SetTimeScale(1);
    SoundBack();
    // A count below one bars a new offer in the frame before noAdsCor renews it.
    adsCount = -1;
    adsPermission = true;
    adsMenu->SetActive(false);
    menuBtn->interactable = true;
    pauseBtn->interactable = true;
    StartRoutine("noAdsCor", noAdsCor());
}

Routine GameLevelProgress::playerSpawn() {
    co_await WaitForSeconds{0.5f};
    PlayerController::permissionActions = false;
    if (PlayerTrigger* player = playerObject.get()) player->Respawn();
}

Routine GameLevelProgress::noAdsCor() {
    co_await NextFrame{};
    gameOverState = true;
    // Unlike 0, which may still wait on the offer, -1 marks the loss as settled.
    playerLifes = -1;
    gamestate::RenewExtraLifeOffers();
    if (!clearStarted) {
        StartRoutine("WaitTillClearGameOver", WaitTillClearGameOver());
        // Saved before it is overwritten: from world "2", lastWorld keeps "2" and currWorld reads
        // "0" until PutBackLastWorld restores it.
        lastWorld = currWorld;
        currWorld = std::string("0");
    }
    PlayerController::permissionActions = false;
    LevelSelected = false;
}

Routine GameLevelProgress::WaitTillClearGameOver() {
    StopSound(GameObject::Find("Sound - PlayerMove"));
    // Set here so that a last enemy dying during the wait does not start the won ending as well.
    clearStarted = true;
    // The caption's rise takes 748 / 256, about 2.9 seconds, so it is up before the field is
    // swept.
    co_await WaitForSeconds{3};
    SweepBattlefield();
    HandOverToScoreScreen();
}

}  // namespace mirello
