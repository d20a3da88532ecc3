// The level's watcher: the end of a level, won or lost, and the hand-over to the score screen.
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/Tags.hpp"
#include "game/terrain/BaseManager.hpp"
#include "game/terrain/Wall.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {
namespace {
// Takes a lookup's result as it is: a null holder, or one without an AudioSource, is passed over.
void StopSound(GameObject* holder) {
    if (holder)
        if (auto* source = holder->GetComponent<AudioSource>()) source->Stop();
}

void SetInteractable(Button* button, bool on) {
    if (button) button->interactable = on;
}

// Leaves the list's size alone, so it can be walked while objects are marked; SweepBattlefield
// empties it later.
void DestroyAll(std::vector<Ref<GameObject>>& list) {
    for (auto& o : list)
        if (o) Destroy(o.get());
}
}  // namespace

bool GameLevelProgress::IsRewardLoaded() {
    // The ads facade answers this; until it is in the game no video is ever ready.
    return false;
}

// A new watcher begins with three offers, whatever the level before left in the statics.
void GameLevelProgress::Start() {
    adsCount = 3;
    adsPermission = true;
    PlayerTrigger::gameProgress = this;
}

void GameLevelProgress::FixedUpdate() {
    if (aiCount != 0) return;
    gameOverState = true;
    // gameOverState is written on each step with aiCount at 0, but this flag lets the buttons and
    // the routine be dealt with once per watcher.
    if (!clearStarted) {
        disableMenuPause();
        clearStarted = true;
        StartRoutine("WaitTillClear", WaitTillClear());
    }
    // Every step: an enemy object still alive may try to start its engine again.
    StopSound(GameObject::FindWithTag(tags::kSMove));
}

void GameLevelProgress::disableMenuPause() {
    SetInteractable(menuBtn, false);
    SetInteractable(pauseBtn, false);
}

// Runs when the field has been swept. The play controls and the caption go off before the score
// screen comes on, and each object may be null.
void GameLevelProgress::HandOverToScoreScreen() {
    if (PlayController) PlayController->SetActive(false);
    PlayerController::permissionActions = true;
    if (GameOverSprite) GameOverSprite->SetActive(false);
    if (ScreenScore) ScreenScore->SetActive(true);
}

Routine GameLevelProgress::WaitTillClear() {
    StopSound(GameObject::Find("Sound - PlayerMove"));
    // The field stays in view for two seconds after the last enemy before it is swept.
    co_await WaitForSeconds{2};
    SweepBattlefield();
    HandOverToScoreScreen();
}

void GameLevelProgress::SweepBattlefield() {
    // Destruction is asked for in all four lists before one of them is emptied. They are static,
    // so without the clearing below the next level would begin with this level's refs.
    DestroyAll(Map::allObject);
    DestroyAll(Map::spawnObjects);
    DestroyAll(InterfaceAI::InterfaceAIList);
    for (auto& wall : BaseManager::baseTexture)
        if (wall) Destroy(wall.get());
    // Emptied last to first, as the lists were filled.
    BaseManager::baseTexture.clear();
    InterfaceAI::InterfaceAIList.clear();
    Map::spawnObjects.clear();
    Map::allObject.clear();
}

void GameLevelProgress::startGameOver() {
    // IsRewardLoaded returns false here, so the condition fails and each call goes on to noAdsCor.
    if (playerLifes == 0 && IsRewardLoaded() && adsCount > 0 && adsPermission) {
        adsPermission = false;
        if (adsMenu) adsMenu->SetActive(true);
        // Stops whatever moves by scaled time; RewardedShown and adsNo are the places that set it
        // back to 1.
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
    if (adsMenu) adsMenu->SetActive(false);
    SetInteractable(menuBtn, true);
    SetInteractable(pauseBtn, true);
    AudioListener::SetVolume(0);
    Log::Warning("rewarded video asked of the ads network");
    // Without an ads network no video can be shown: the answer is "not watched".
    RewardedShown(false);
}

void GameLevelProgress::RewardedShown(bool success) {
    Log::Debug(std::string("reward ") + (success ? "True" : "False"));
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    if (success) {
        if (pauseBtn) pauseBtn->onClick.Raise();
        // One life takes the count off 0, and playerSpawn then brings the tank back after half a
        // second.
        playerLifes = 1;
        adsCount -= 1;
        adsPermission = true;
        StartRoutine("playerSpawn", playerSpawn());
    } else {
        StartRoutine("noAdsCor", noAdsCor());
    }
}

void GameLevelProgress::adsNo() {
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    // Closes the offer for the frame that noAdsCor waits before it refills the count.
    adsCount = -1;
    adsPermission = true;
    if (adsMenu) adsMenu->SetActive(false);
    SetInteractable(menuBtn, true);
    SetInteractable(pauseBtn, true);
    StartRoutine("noAdsCor", noAdsCor());
}

Routine GameLevelProgress::playerSpawn() {
    co_await WaitForSeconds{0.5f};
    PlayerController::permissionActions = false;
    // get() gives null once the player object is gone, and then nothing respawns.
    if (PlayerTrigger* player = playerObject.get()) player->Respawn();
}

Routine GameLevelProgress::noAdsCor() {
    // The caller finishes its own changes first; the loss is written to the statics a frame later.
    co_await NextFrame{};
    gameOverState = true;
    playerLifes = -1;
    adsCount = 3;
    adsPermission = true;
    if (!clearStarted) {
        StartRoutine("WaitTillClearGameOver", WaitTillClearGameOver());
        // lastWorld has to take the world before "0" replaces it. With an ending already running
        // both keep their values.
        lastWorld = currWorld;
        currWorld = std::string("0");
    }
    PlayerController::permissionActions = false;
    LevelSelected = false;
}

Routine GameLevelProgress::WaitTillClearGameOver() {
    StopSound(GameObject::Find("Sound - PlayerMove"));
    clearStarted = true;
    // A second longer than after a win, which leaves room for the caption's rise of about 2.9
    // seconds.
    co_await WaitForSeconds{3};
    SweepBattlefield();
    HandOverToScoreScreen();
}

}  // namespace mirello
