/*
 * Runs the battle screen's menu by switching panels on and off. No state is stored: state() reads
 * it back from the active panels, so each handler must leave a consistent set of them. Opening the
 * menu freezes the game through Pause, and menuBeganPause_ remembers that the menu did it, so that
 * resuming undoes just that freeze. Choices that leave or restart a level first update the game
 * state, then lift the freeze and load the "Game" scene again. The two button layouts are relative
 * shifts, applied and taken back in turn.
 */
#include "ui/menus/MenuNavigate.hpp"

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStateChanges.hpp"
#include "game/state/OwnLevel.hpp"
#include "localisation/Localisation.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
namespace {
bool Shown(const GameObject* o) { return o && o->activeSelf(); }
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
bool BigLayoutStored() { return Settings::GetString(keys::kButtons) != "00"; }
// Held, not just pressed: LateUpdate's back-key steps run again each frame until release, so they
// must bear repeating.
bool BackKeyHeld() { return Input::GetKey("Escape") || Input::GetKey("GamepadBack"); }
}  // namespace

// --- State

MenuNavigate::State MenuNavigate::state() const {
    // The order is a ranking. Without the backdrop the other panels don't count, and if both
    // questions are active the leave question wins. menuUI isn't read: Menu is what remains.
    if (!menuBackground->activeSelf()) return State::Closed;
    if (menuChangeLevel->activeSelf()) return State::LevelChoice;
    if (menuAreUSure->activeSelf()) return State::LeaveConfirmation;
    if (menuPlayLevelAgain->activeSelf()) return State::AgainConfirmation;
    return State::Menu;
}

std::string MenuNavigate::ShownPanel() const {
    // The start menu comes before state(), because its panels are not among those state() looks
    // at.
    if (menuWordUI->activeInHierarchy()) {
        auto* start = menuWordUI->GetComponent<InitializeMenu>();
        return start && Shown(start->ExitFromGame) ? "QuitQuestion" : "WorldChoice";
    }
    switch (state()) {
        case State::Closed: return "Closed";
        case State::Menu: return "Menu";
        case State::LeaveConfirmation: return "LeaveConfirmation";
        case State::AgainConfirmation: return "AgainConfirmation";
        case State::LevelChoice: return "LevelChoice";
    }
    return "Closed";
}

void MenuNavigate::Start() {
    const bool on = Settings::GetString(keys::kSound) != "00";
    // Set without notifying, so that showing the stored value doesn't run the toggle's handler.
    soundToogle->SetIsOnWithoutNotify(on);
    AudioListener::SetVolume(on ? 1 : 0);
}

void MenuNavigate::Update() {
    if (!Input::anyKeyDown()) return;
    if (Input::GetKeyDown("P") || Input::GetKeyDown("GamepadStart"))
        PauseButton->Press();  // a button that cannot be pressed now ignores it
}

void MenuNavigate::LateUpdate() {
    // A blow gets this call again in every frame it lives; the first call already sets when it
    // goes.
    for (GameObject* blow : GameObject::FindGameObjectsWithTag(tags::kBlow)) Destroy(blow, kBlowLifetime);

    if (!BackKeyHeld() || GameLevelProgress::gameOverState) return;
    if (menuADS->activeInHierarchy()) return;
    if (menuWordUI->activeInHierarchy()) return;
    // Read before any panel changes, since state() would answer differently after the lines below.
    const bool levelChoice = state() == State::LevelChoice;
    // Before the pause button comes alive (the start screen, a level's first second) a freeze could
    // never be undone; the level choice has no game to resume.
    const bool paused = scriptPause->paused;
    // With the menu open the pause button is off too, but the game is already paused, so the back
    // key still gets through.
    if (PauseButton && !PauseButton->IsInteractable() && !paused && !levelChoice) return;
    if (scriptPause && !paused) {
        // A second frame with the key held finds the game paused and skips this, so a pause the
        // player chose is not marked as the menu's.
        scriptPause->PauseMethod();
        menuBeganPause_ = true;
    }
    MenuBtnClicked();
    if (levelChoice) {
        // The question replaces the level choice; once it was opened the level cannot go on.
        menuChangeLevel->SetActive(false);
        ButtonsForPeople->SetActive(false);
        Continue->interactable = false;
    }
    // Needed when the key is pressed in play: without the backdrop state() would say Closed while
    // the question shows.
    menuBackground->SetActive(true);
    PauseButton->interactable = false;
    menuUI->SetActive(false);
    menuAreUSure->SetActive(true);
}

void MenuNavigate::FocusChanged() {
    // The stick is let go on every focus change, even when the game isn't frozen below.
    scriptJoystick->Zero();
    bool loading = Loading->activeInHierarchy();
    // Before the pause button comes alive nothing could resume a freeze.
    bool resumable = PauseButton->IsInteractable();
    if (scriptPause && !scriptPause->paused && !GameLevelProgress::gameOverState && !loading && resumable) {
        AudioListener::SetVolume(0);  // so the freeze makes no pause sound
        // menuBeganPause_ stays as it was, so this pause waits for the pause button. UnPause
        // brings the volume back if the sound is on.
        scriptPause->PauseMethod();
    }
}

// --- The menu's buttons

void MenuNavigate::SetControls(bool interactable) {
    // MenuButton is left out: it must stay usable while the menu is open, and the questions switch
    // it themselves.
    PauseButton->interactable = interactable;
    Fire->interactable = interactable;
    FireTILLENDOFTIMES->interactable = interactable;
}

// Works as a step back: from the level choice or the leave question to the menu, from the menu to
// the game.
void MenuNavigate::MenuClicked() {
    switch (state()) {
        case State::Closed:
            MenuBtnClicked();
            menuBackground->SetActive(true);
            menuUI->SetActive(true);
            SetControls(false);
            if (scriptPause && !scriptPause->paused) {
                scriptPause->PauseMethod();
                menuBeganPause_ = true;
            }
            break;
        case State::LevelChoice:
            MenuBtnClicked();
            menuChangeLevel->SetActive(false);
            ButtonsForPeople->SetActive(false);
            menuUI->SetActive(true);
            PauseButton->interactable = false;
            Continue->interactable = false;
            break;
        // closeGame switches MenuButton off behind its question, but the back key's question
        // leaves it on, which is how a press can arrive here.
        case State::LeaveConfirmation:
            MenuBtnClicked();
            menuAreUSure->SetActive(false);
            menuUI->SetActive(true);
            break;
        default:
            // Closing the menu leaves the game paused until the pause button.
            if (!GameLevelProgress::LevelSelected) break;
            // The freeze now counts as the player's own, so opening the menu again and pressing
            // "Resume" doesn't lift it.
            menuBeganPause_ = false;
            menuBackground->SetActive(false);
            menuUI->SetActive(false);
            SetControls(true);
            MenuBtnUnClicked();
            break;
    }
}

// "Resume" resumes what the menu froze; a pause the player chose before stays for the pause button.
void MenuNavigate::ButtonContinue() {
    menuBackground->SetActive(false);
    menuUI->SetActive(false);
    // Controls come back even if the game stays paused, because the pause button is then the way
    // to resume.
    SetControls(true);
    MenuBtnUnClicked();
    if (menuBeganPause_ && scriptPause->paused) scriptPause->UnPause();
    menuBeganPause_ = false;
}

void MenuNavigate::PlayAgainThisLevel() {
    menuUI->SetActive(false);
    menuPlayLevelAgain->SetActive(true);
    SetControls(false);
    MenuButton->interactable = false;
}

void MenuNavigate::closeGame() {
    menuUI->SetActive(false);
    menuAreUSure->SetActive(true);
    SetControls(false);
    MenuButton->interactable = false;
}

// Answers both questions, so it hides both panels without asking which was open. The battle
// controls stay off, as the menu is still showing.
void MenuNavigate::AreUSureNo() {
    menuAreUSure->SetActive(false);
    menuPlayLevelAgain->SetActive(false);
    menuUI->SetActive(true);
    MenuButton->interactable = true;
}

// Also starts a level picked in the level choice, so currLevel must be set before the call.
void MenuNavigate::PlayAgainThisLevelYesButton() {
    gamestate::PlayLevelAgain();
    SetControls(true);
    MenuButton->interactable = true;
    if (scriptPause->paused) scriptPause->UnPause();
    GameLevelProgress::SweepBattlefield();
    // Set again here because UnPause is skipped when the game wasn't paused; the level must start
    // moving and steerable either way.
    PlayerController::permissionActions = true;
    Time::SetTimeScale(1);
    SceneManager::LoadScene("Game");
}

void MenuNavigate::AreUSureYes() {
    if (OwnLevel::active) {
        // Leaving an own level goes back to its editor, not to a world's level choice.
        SetControls(true);
        if (scriptPause->paused) scriptPause->UnPause();
        PlayerController::permissionActions = true;
        OwnLevel::End();
        return;
    }
    // Reached for a world's level alone; an own level has returned above without touching this
    // state or loading the scene.
    gamestate::ExitToMenu();
    SetControls(true);
    MenuButton->interactable = true;
    // Unpausing sets the time scale back to 1.
    if (scriptPause->paused) scriptPause->UnPause();
    GameLevelProgress::SweepBattlefield();
    PlayerController::permissionActions = true;
    SceneManager::LoadScene("Game");
}

void MenuNavigate::ChangeLevel() {
    // An own level has no level choice: its editor stands in for it.
    if (OwnLevel::active) {
        AreUSureYes();
        return;
    }
    // The backdrop isn't switched on here: the level choice expects it to be showing already.
    gamestate::ChangeLevel();
    // Level 1 is always open, so the cursor starts on a place that can be chosen.
    currLevelSelected = 1;
    ButtonsForPeople->SetActive(true);
    menuUI->SetActive(false);
    menuChangeLevel->SetActive(true);
    SetControls(false);
}

void MenuNavigate::ChangeCartridge() {
    currLevelSelected = 1;
    GameLevelProgress::WordSelected = false;
    // The menu froze the game, and time scale and listener outlive the load: the world choice would
    // open frozen, silent and black behind its fader.
    if (scriptPause->paused) scriptPause->UnPause();
    // Repeated for the case where the game wasn't paused and UnPause was skipped.
    Time::SetTimeScale(1);
    SceneManager::LoadScene("Game");
}

void MenuNavigate::SoundToogle(bool isOn) {
    Settings::SetString(keys::kSound, isOn ? "01" : "00");
    AudioListener::SetVolume(isOn ? 1 : 0);
}

void MenuNavigate::UpgradeADS() { gamestate::RenewExtraLifeOffers(); }

void MenuNavigate::ChooseBtn_forPeople() {
    // The number isn't checked against the won levels here; LevelCursor keeps to open ones while
    // moving it. Numbers outside 1 to 36 do nothing.
    const int32_t n = currLevelSelected;
    if (n == 36) {
        ChangeCartridge();
    } else if (n >= 1 && n <= GameLevelProgress::kLevelsPerWorld) {
        GameLevelProgress::currLevel = n;
        GameLevelProgress::LevelSelected = true;
        PlayAgainThisLevelYesButton();
    }
}

// --- The two layouts

std::string MenuNavigate::LayoutLabel(bool on) {
    return Localisation::GetString("bigButtons") + ": " + Localisation::GetString(on ? "On" : "Off");
}

// Canvas objects move by their anchored position; objects without a RectTransform move through
// their transform by the same numbers.
void MenuNavigate::Shift(GameObject* object, Vec2 by) {
    if (auto* rect = object->GetComponent<RectTransform>()) {
        rect->anchoredPosition = rect->anchoredPosition + by;
        return;
    }
    object->transform().Translate({by.x, by.y, 0});
}

// Each shift is relative, so calls must alternate in sign: 1 moves the canvas by -70 and -1 by 70,
// back to where it was. Two calls with the same sign would add up to 140.
void MenuNavigate::ApplyLayout(float sign) {
    auto by = [sign](float x, float y) { return Vec2{x * sign, y * sign}; };
    Shift(canvas, by(-70, 0));
    Shift(mainCameraLook, by(-70, 0));
    Shift(interfacePos, by(70, 0));
    Shift(scoreScreen, by(200, 0));
    Shift(gameOverScreen, by(30, 0));
    Shift(gameoverSprite, by(100, 0));
    Shift(pauseSprite, by(70, 0));
    Shift(recordScreen, by(70, 0));
    Shift(FireButton1, by(-80, 180));
    // The height changes with the same sign as the shifts: 200 less in the big layout, 200 more on
    // the way back.
    if (auto* rect = FireButton1->GetComponent<RectTransform>()) rect->sizeDelta = rect->sizeDelta + by(0, -200);
    Shift(FireButton2, by(130, -315));
}

void MenuNavigate::bigButtons() {
    // Decided before bigButtOn and the setting are written below. A new menu has bigButtOn false,
    // so its first call applies the big layout whatever is stored.
    const bool turnOff = bigButtOn && Settings::GetString(keys::kButtons) != "00";
    PixoraScreen->sprite = turnOff ? PixoraScreenStandart : PixoraScreenBig;
    bigButtOn = !turnOff;
    ApplyLayout(turnOff ? -1 : 1);
    Settings::SetString(keys::kButtons, turnOff ? "00" : "01");
    TextButtons->text = LayoutLabel(!turnOff);
}

void MenuNavigate::MenuBtnClicked() {
    // Child 0 is the standard layout's pressed look, child 1 the big one's. The stored setting
    // picks, so it should not change between click and unclick unless SwitchBSMenuButton swaps the
    // looks.
    if (GameObject* look = MenuButton->gameObject()->GetChild(BigLayoutStored() ? 1 : 0)) look->SetActive(true);
}

void MenuNavigate::MenuBtnUnClicked() {
    if (GameObject* look = MenuButton->gameObject()->GetChild(BigLayoutStored() ? 1 : 0)) look->SetActive(false);
}

void MenuNavigate::SwitchBSMenuButton() {
    GameObject* menu0 = MenuButton->gameObject()->GetChild(0);
    GameObject* menu1 = MenuButton->gameObject()->GetChild(1);
    GameObject* pause0 = PauseButton->gameObject()->GetChild(0);
    GameObject* pause1 = PauseButton->gameObject()->GetChild(1);
    // Moves a lit look to the other layout. The pause button follows the menu button, and if
    // neither menu look is lit nothing changes.
    if (Shown(menu0)) {
        Show(menu0, false);
        Show(menu1, true);
        Show(pause0, false);
        Show(pause1, true);
    } else if (Shown(menu1)) {
        Show(menu1, false);
        Show(menu0, true);
        Show(pause1, false);
        Show(pause0, true);
    }
}

// --- The record

void MenuNavigate::ResetToInitial() { currLevelSelected = 1; }

Json MenuNavigate::Dump() {
    // The cursor is static and can be dumped at any time; the other three stay null without a
    // running engine or a menu in the scene.
    Json dump = {
        {"currLevelSelected", currLevelSelected}, {"menu", nullptr}, {"paused", nullptr}, {"bigButtOn", nullptr}};
    if (Engine::CurrentOrNull())
        if (auto* menu = FindObjectOfType<MenuNavigate>()) {
            dump["menu"] = menu->ShownPanel();
            dump["paused"] = menu->scriptPause ? Json(menu->scriptPause->paused) : Json();
            dump["bigButtOn"] = menu->bigButtOn;
        }
    return dump;
}

}  // namespace mirello
