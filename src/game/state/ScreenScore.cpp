/*
 * Runs the score screen as a chain of routines: a pause, four tallies one after another, the
 * total, then the way out. Each routine starts the next as its last act, so two kinds do not count
 * at once. The way out depends on the lives and on whether an own level is active: the game-over
 * screen, the editor, or progress stored and the game scene loaded.
 */
#include "game/state/ScreenScore.hpp"

#include <string>

#include "base/StoredKeys.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStateChanges.hpp"
#include "game/state/OwnLevel.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {
namespace {
using G = GameLevelProgress;

// RowLabel may give null, so a row without a text is passed over.
void SetLabel(Text* label, int32_t value) {
    if (label) label->text = std::to_string(value);
}
// The first text under a row's canvas.
Text* RowLabel(GameObject* row) { return row ? row->GetComponentInChildren<Text>() : nullptr; }

const char* const kTallyNames[4] = {"DynamicChange", "SecondDynamicChange", "ThirdDynamicChange",
                                    "FourthDynamicChange"};
}  // namespace

void AskForInterstitial(const std::function<void()>& showFull) {
    // An empty std::function would throw here; the links' Require checks that showFull is given.
    showFull();
    Log::Warning("interstitial asked of the ads network");
}

void ScreenScore::clearStats() { gamestate::GameLostOnScoreScreen(); }

void ScreenScore::Start() {
    Input::ResetInputAxes();
    HiScore->text = std::to_string(G::HiScore);
    Interface->SetActive(false);
    AllScore->SetActive(true);
    SetLabel(RowLabel(AllScore), G::score);
    for (GameObject* row : {FirstAIDead, SecondAIDead, ThirdAIDead, FourthAIDead}) row->SetActive(true);
    StartRoutine("StartDynamicChange", StartDynamicChange());
}

Routine ScreenScore::StartDynamicChange() {
    co_await WaitForSeconds{1};
    StartTally(1);
}

// Kinds run from 1 and the names from 0: kind 2 runs as "SecondDynamicChange".
void ScreenScore::StartTally(int kind) { StartRoutine(kTallyNames[kind - 1], DynamicChange(kind)); }

Routine ScreenScore::DynamicChange(int kind) {
    int32_t* counters[4] = {&FirstAI, &SecondAI, &ThirdAI, &FourthAI};
    const int32_t* kills[4] = {&G::FirstAIDead, &G::SecondAIDead, &G::ThirdAIDead, &G::FourthAIDead};
    GameObject* rows[4] = {FirstAIDead, SecondAIDead, ThirdAIDead, FourthAIDead};
    Text* points[4] = {FAIPts, SAIPts, TAIPts, FrthAIPts};
    // A reference to the component's own field, so the final count is still there when allAIDead
    // adds up the four.
    int32_t& c = *counters[kind - 1];
    // One tick per counter value from 0 to the kills: D + 1 ticks.
    for (;;) {
        co_await WaitForSeconds{0.2f};
        soundScore->Play();
        SetLabel(RowLabel(rows[kind - 1]), c);
        SetLabel(points[kind - 1], c * kPointsPerTankLevel * kind);
        // Tested after the labels are written, so the last count is shown too: 2 kills of kind 3
        // tick 0, 1, 2 with 0, 300, 600 points. The test is for equality, so a counter must not
        // start above its kills.
        if (c == *kills[kind - 1]) break;
        ++c;
    }
    if (kind < 4)
        StartTally(kind + 1);
    else
        StartRoutine("allAIDead", allAIDead());
}

Routine ScreenScore::allAIDead() {
    co_await NextFrame{};
    soundScore->Play();
    SetLabel(RowLabel(AllAIDead), FirstAI + SecondAI + ThirdAI + FourthAI);
    StartRoutine("WaitAndLoadLevel", WaitAndLoadLevel());
}

Routine ScreenScore::WaitAndLoadLevel() {
    G::timeStop = false;
    G::RandomPermission = true;
    // A fallen base sets the lives to -1, so the test takes in negative values.
    if (G::playerLifes <= 0) {
        clearStats();
        co_await WaitForSeconds{5};
        GameOverScreen->SetActive(true);
        co_return;
    }
    if (OwnLevel::active) {
        // Won: the tally stays up as long as after a shipped level, then back to the editor;
        // no progress is counted and no advert shown.
        co_await WaitForSeconds{5};
        OwnLevel::End();
        co_return;
    }
    const std::string key = G::LevelPassedKey(G::currLevel);
    // A level won before has its key at 1 and is not counted twice, which is why the key is read
    // before it is written below. The limit lets the count go from 174 to 175 and no further.
    if (G::passedLevels <= 174 && Settings::GetInt(key) != 1) G::passedLevels += 1;
    G::passedLevelsPrefs = G::passedLevels;
    Settings::SetInt(keys::kPassedLevelsInt, G::passedLevels);
    Settings::SetInt(key, 1);
    G::ResetEnemyCounters();
    co_await WaitForSeconds{5};
    // Raised only now, since the key above had to name the level just won.
    G::currLevel += 1;
    // True after level 35, when currLevel becomes 36. A new record ends on the game-over screen;
    // otherwise the flow goes on to the game scene with no level selected.
    if (G::currLevel == kLastLevel + 1) {
        PlayerController::permissionActions = true;
        G::gameOverState = false;
        G::LevelSelected = false;
        if (G::IsNewRecord(G::score)) {
            clearStats();
            GameOverScreen->SetActive(true);
            co_return;
        }
    }
    Loading->SetActive(true);
    co_await WaitForSeconds{1};
    AskForInterstitial(showFull);
    co_await WaitForSeconds{0.5f};
    SceneManager::LoadScene("Game");
}

}  // namespace mirello
