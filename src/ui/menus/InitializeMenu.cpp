/*
 * Drives the start menu. Start brings stored progress into the static fields of GameLevelProgress,
 * then fills the percentage, record and sound toggle from there and from Settings. The button
 * handlers show or hide the exit question, store the sound choice, or pick a world and load the
 * game scene.
 */
#include "ui/menus/InitializeMenu.hpp"

#include <cstdio>

#include "base/StoredKeys.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Locale.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "services/ads/API.hpp"

namespace mirello {

// A count of 0 returns before `uncut` is written, so Start copies that text only for a nonzero
// count.
std::string InitializeMenu::PercentText(int32_t passed, char decimalSeparator, std::string* uncut) {
    if (passed == 0) return "0%";
    // In 32-bit float, as the share has always been worked out: 1 of 175 is 0.5714285.
    const float share = static_cast<float>(passed) / static_cast<float>(kAllLevels) * 100.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(share));
    std::string general = text;
    for (char& c : general)
        if (c == '.') c = decimalSeparator;
    if (uncut) *uncut = general;
    // The number is cut, not rounded: 50 of 175 is 28.57143 and shows as "28.5%", while 100 keeps
    // its three digits.
    return general.substr(0, 4) + "%";
}

std::string InitializeMenu::RecordText(int32_t record) {
    return record > GameLevelProgress::kRecordFloor ? std::to_string(record) : "20 000";
}

void InitializeMenu::LoadStoredProgress() {
    // Once a run: later visits show what the run has won since, from the game state.
    if (StartMenuRecord::fstLogged) return;
    StartMenuRecord::fstLogged = true;
    GameLevelProgress::gameHiScore = Settings::GetInt(keys::kHiScore);
    GameLevelProgress::passedLevelsPrefs = Settings::GetInt(keys::kPassedLevelsInt);
    GameLevelProgress::passedLevels = GameLevelProgress::passedLevelsPrefs;
}

void InitializeMenu::Start() {
    LoadStoredProgress();
    std::string uncut;
    std::string percent = PercentText(GameLevelProgress::passedLevelsPrefs, SystemDecimalSeparator(), &uncut);
    if (GameLevelProgress::passedLevelsPrefs != 0) passedlevels = uncut;
    PassedPercent->text = percent;
    Hiscore->text = RecordText(GameLevelProgress::gameHiScore);
    // The desktop window is landscape already; there is no rotation to lock.
    const bool on = Settings::GetString(keys::kSound) != "00";
    // Setting the toggle without notifying keeps its change handler from running, so the volume is
    // set directly below. Any stored text other than "00" counts as on.
    soundToogle->SetIsOnWithoutNotify(on);
    AudioListener::SetVolume(on ? 1 : 0);
}

void InitializeMenu::Update() {
    // Read every frame rather than every physics step, so that no press falls between two steps.
    if (Input::GetKeyDown("Escape") || Input::GetKeyDown("GamepadBack")) {
        Exit->SetActive(false);
        MenuCoin->SetActive(false);
        ExitFromGame->SetActive(true);
    }
}

// Unlike the Escape key, this leaves Exit and MenuCoin as they are; ButtonReturnToGame switches
// both on in either case.
void InitializeMenu::ButtonSureExit() { ExitFromGame->SetActive(true); }

void InitializeMenu::ButtonExitGame() { OsBridge::Quit(); }

void InitializeMenu::ButtonReturnToGame() {
    ExitFromGame->SetActive(false);
    Exit->SetActive(true);
    MenuCoin->SetActive(true);
}

void InitializeMenu::SoundToogle(bool isOn) {
    Settings::SetString(keys::kSound, isOn ? "01" : "00");
    AudioListener::SetVolume(isOn ? 1 : 0);
}

void InitializeMenu::ButtonWorld(GameObject* Button) {
    if (!Button) return;
    // The choice travels in static state as the object's name, so renaming a world's button object
    // changes the value passed on. It is set before the load so that the new scene can read it.
    GameLevelProgress::currWorld = Button->name;
    SceneManager::LoadScene("Game");
}

void MainMenu::PushPlay() {
    // Without an existing API object the ad is skipped, and the log line is written either way.
    if (API* api = API::Existing()) api->ShowFull();
    Log::Warning("MainMenu: interstitial asked of the local ad network");
}

void ExitScript::PushYes() { OsBridge::Quit(); }

}  // namespace mirello
