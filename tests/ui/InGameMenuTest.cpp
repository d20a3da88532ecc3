/*
 * Drives the in-game menu through simulated taps, keys and focus changes, then checks which menu
 * is shown, whether the game is frozen and what the game's static state holds. A test opens a
 * level, acts by object or key name, and reads the result from the menu object, the clock, the
 * audio listener or the stored settings. Progress lives in static members, which outlive a scene,
 * so tests first spoil the values they expect to be reset. Where a tap loads the scene again, the
 * menu must be fetched anew afterwards. Tests with a table of cases rebuild the fixture after each
 * one.
 */
#include <gtest/gtest.h>

#include "MenuHarness.hpp"
#include "base/StoredKeys.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
using G = GameLevelProgress;

// The two helpers work as a pair: each of the values PlayedAWhile sets differs from what
// ExpectFreshGame wants, so a reset that misses one is caught. For example, score goes to 700 and
// must come back as 0. A value added to one helper belongs in the other too.
class InGameMenu : public testing::MenuTest {
protected:
    // What a game in progress has changed by the time the player restarts or leaves.
    static void PlayedAWhile() {
        G::playerLifes = 1;
        G::playerTankLevel = 3;
        G::score = 700;
        G::aiCount = 12;
        G::AIalreadySpawned = 9;
        G::FirstAIDead = 4;
        G::adsCount = -1;
        G::adsPermission = false;
    }
    // The last three checks cover state that PlayedAWhile leaves alone. The clock is stopped by
    // the pause or the open menu instead, so a time scale of 1 shows that restarting or leaving
    // also ended the freeze.
    static void ExpectFreshGame() {
        EXPECT_EQ(G::playerLifes, 3);
        EXPECT_EQ(G::playerTankLevel, 1);
        EXPECT_EQ(G::score, 0);
        EXPECT_EQ(G::aiCount, 20);
        EXPECT_EQ(G::AIalreadySpawned, 0);
        EXPECT_EQ(G::FirstAIDead, 0);
        EXPECT_EQ(G::adsCount, 3) << "the extra-life offer is available again";
        EXPECT_TRUE(G::adsPermission);
        EXPECT_FALSE(G::gameOverState);
        EXPECT_TRUE(PlayerController::permissionActions);
        EXPECT_EQ(Time::timeScale(), 1);
    }
};

// "Resume" ends the freeze the menu began; closing the menu with the menu button keeps it until the
// pause button.
TEST_F(InGameMenu, TheMenuButtonOpensTheMenuAndPausesResumeResumesAndTheMenuButtonKeepsThePause) {
    OpenLevel();
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_TRUE(Menu()->scriptPause->paused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Object("MenuButton")->GetChild(0)->activeSelf()) << "the menu button's pressed look";
    EXPECT_FALSE(Menu()->PauseButton->interactable);
    EXPECT_FALSE(Menu()->Fire->interactable);
    Tap("Continue");
    EXPECT_EQ(Shown(), "Closed");
    EXPECT_FALSE(Menu()->scriptPause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(PlayerController::permissionActions);
    EXPECT_FALSE(Menu()->pauseSprite->activeSelf()) << "the PAUSE sign";
    EXPECT_FALSE(Object("MenuButton")->GetChild(0)->activeSelf());
    EXPECT_TRUE(Menu()->Fire->interactable);

    // The first tap opens the menu and freezes the game, the second closes it without unfreezing,
    // so the pause key is what ends the freeze here.
    Tap("MenuButton");
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Closed");
    EXPECT_TRUE(Menu()->scriptPause->paused) << "the game stays frozen until the pause button";
    EXPECT_TRUE(Menu()->pauseSprite->activeSelf());
    Key("P");
    EXPECT_FALSE(Menu()->scriptPause->paused);
    EXPECT_EQ(Time::timeScale(), 1);

    // Frozen by the player first: the menu's "Resume" leaves that pause to the pause button.
    Key("GamepadStart");
    // This pause is older than the menu, so Continue must not lift it, unlike the first Continue
    // above, which ended a freeze the menu itself had begun.
    EXPECT_TRUE(Menu()->scriptPause->paused);
    Tap("MenuButton");
    Tap("Continue");
    EXPECT_EQ(Shown(), "Closed");
    EXPECT_TRUE(Menu()->scriptPause->paused);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(InGameMenu, RestartFromAPausedGameStartsTheSameLevelAfreshAtFullSpeed) {
    struct Case {
        const char* world;
        const char* lastWorld;
        const char* worldAfter;
    } cases[] = {{"1", nullptr, "1"}, {"0", "2", "2"}};  // after a lost game the world comes back
    for (auto& c : cases) {
        OpenLevel(1, 7);
        // Pausing before the menu opens makes this the player's own freeze, the kind Resume leaves
        // in place. Restart has to end it all the same.
        Key("P");
        ASSERT_EQ(Time::timeScale(), 0);
        PlayedAWhile();
        G::currWorld = c.world;
        // A null lastWorld leaves the static as it is. In the second case currWorld is "0" and
        // lastWorld "2", and the restart must put "2" back into currWorld while the level stays 7.
        if (c.lastWorld) G::lastWorld = c.lastWorld;
        Tap("MenuButton");
        Tap("PlayAgain");
        EXPECT_EQ(Shown(), "AgainConfirmation");
        EXPECT_FALSE(Menu()->MenuButton->interactable);
        // The Ref reads as null once its object is destroyed, which is how the reload is detected.
        // A plain pointer would dangle after the tap on Yes.
        Ref<MenuNavigate> before = Menu();
        Tap("Yes");
        EXPECT_FALSE(before.get()) << "the scene was loaded again";
        ExpectFreshGame();
        EXPECT_EQ(G::currWorld, c.worldAfter);
        EXPECT_EQ(G::currLevel, 7);
        EXPECT_TRUE(G::LevelSelected);
        ASSERT_TRUE(Menu());
        EXPECT_FALSE(Menu()->scriptPause->paused);
        // Rebuilds the fixture so that one case's statics and scene don't leak into the next. It
        // runs after the last case as well, so TearDown meets a fixture that is set up.
        Fresh();
        SetUp();
    }
}

TEST_F(InGameMenu, LeaveAsksThenGoesToTheLevelChoiceOfTheSameWorld) {
    OpenLevel(3, 4);
    PlayedAWhile();
    Tap("MenuButton");
    Tap("Leave");
    EXPECT_EQ(Shown(), "LeaveConfirmation");
    Tap("No");
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_TRUE(Menu()->MenuButton->interactable);
    Tap("Leave");
    Ref<MenuNavigate> before = Menu();
    // With the keys: No has the focus first, Yes is to its right.
    Key("Down");
    Key("Right");
    Key("Return");
    EXPECT_FALSE(before.get());
    ExpectFreshGame();
    EXPECT_FALSE(G::LevelSelected);
    EXPECT_EQ(G::currWorld, "3");
}

TEST_F(InGameMenu, HoldingTheBackKeyOpensTheLeaveQuestionOnce) {
    OpenLevel();
    auto* pauseSound = Menu()->scriptPause->soundPause;
    // Only the press is queued, so the key counts as held through all the frames until its release
    // is queued below.
    Input::QueueKey("Escape", true);
    Frames(1);
    EXPECT_EQ(Shown(), "LeaveConfirmation");
    EXPECT_TRUE(Menu()->scriptPause->paused);
    EXPECT_TRUE(pauseSound->isPlaying());
    Frames(90);
    // Stopping the sound by hand means that, if it plays after the next 30 frames, the held key
    // must have started it again by freezing the game a second time.
    pauseSound->Stop();
    Frames(30);
    EXPECT_EQ(Shown(), "LeaveConfirmation");
    EXPECT_FALSE(pauseSound->isPlaying()) << "held, it froze the game once";
    Input::QueueKey("Escape", false);
    Frames(1);
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Menu") << "the menu button leads from the question to the menu";
    // The gamepad's Back is the same key.
    Key("GamepadBack");
    EXPECT_EQ(Shown(), "LeaveConfirmation");
}

TEST_F(InGameMenu, TheBackKeyIsIgnoredWhileALevelEndsTheOfferShowsOrNothingCouldResume) {
    struct Case {
        const char* name;
        std::function<void(MenuNavigate&)> setUp;
    } cases[] = {
        {"level ending", [](MenuNavigate&) { G::gameOverState = true; }},
        {"offer shown", [](MenuNavigate& m) { m.menuADS = GameObject::Create("Offer"); }},
        {"start menu shown", [](MenuNavigate& m) { m.menuWordUI->SetActive(true); }},
        {"pause button not alive yet", [](MenuNavigate& m) { m.PauseButton->interactable = false; }},
    };
    for (auto& c : cases) {
        OpenLevel();
        // Runs on the menu of the level just opened, before the key press, so each case adds a
        // single blocking condition to an otherwise playable level.
        c.setUp(*Menu());
        Key("Escape");
        EXPECT_NE(Shown(), "LeaveConfirmation") << c.name;
        EXPECT_FALSE(Menu()->scriptPause->paused) << c.name;
        EXPECT_EQ(Time::timeScale(), 1) << c.name;
        Fresh();
        SetUp();
    }
}

TEST_F(InGameMenu, ChangeLevelOpensTheChoiceWhichCannotGoBackToTheLevel) {
    OpenLevel(2, 5);
    // World "0" with lastWorld "2" is the state after a lost game. Opening the level choice must
    // restore "2", and the 9 and -1 set below make the resets to 1 and 3 visible.
    G::currWorld = "0";
    G::lastWorld = "2";
    G::adsCount = -1;
    MenuNavigate::currLevelSelected = 9;
    Tap("MenuButton");
    Tap("ChangeLevel");
    EXPECT_EQ(Shown(), "LevelChoice");
    EXPECT_EQ(G::currWorld, "2");
    EXPECT_FALSE(G::LevelSelected);
    EXPECT_EQ(MenuNavigate::currLevelSelected, 1);
    EXPECT_EQ(G::adsCount, 3);
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_FALSE(Menu()->Continue->interactable);
    EXPECT_FALSE(Menu()->PauseButton->interactable);
    // Elsewhere a second tap closes the menu. Here LevelSelected is false, so closing would leave
    // the player with no level to return to.
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Menu") << "with no level chosen the menu cannot close";
    // The back key from the level choice: the question alone, and its No leads to the menu.
    Tap("ChangeLevel");
    Key("Escape");
    EXPECT_EQ(Shown(), "LeaveConfirmation");
    EXPECT_FALSE(Object("Level Choice")->activeSelf());
    Tap("No");
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_FALSE(Menu()->Continue->interactable);
}

TEST_F(InGameMenu, ChangeCartridgeGoesBackToTheWorldChoice) {
    OpenLevel(4, 2);
    G::WordSelected = true;
    Tap("MenuButton");
    Tap("ChangeLevel");
    // Any value but 1 would do: it shows that going back to the world choice resets the selected
    // level. WordSelected is set to true above for the same reason.
    MenuNavigate::currLevelSelected = 20;
    Ref<MenuNavigate> before = Menu();
    Tap("36");
    EXPECT_FALSE(before.get());
    EXPECT_FALSE(G::WordSelected);
    EXPECT_EQ(MenuNavigate::currLevelSelected, 1);
    // The menu had stopped the clock, and both the time scale and the listener's pause are global,
    // so the freeze would carry over into the new scene if it weren't undone.
    EXPECT_EQ(Time::timeScale(), 1) << "the world choice runs";
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(InGameMenu, TheSoundSwitchStoresTheChoiceAndSetsTheVolume) {
    struct Case {
        const char* stored;  // none: missing
        bool on;
        float volume;
    } cases[] = {{nullptr, true, 1}, {"01", true, 1}, {"00", false, 0}};
    for (auto& c : cases) {
        // Stored before the level opens, so that the menu finds it when it sets the switch and the
        // volume. A missing key counts as sound on.
        if (c.stored) Settings::SetString(keys::kSound, c.stored);
        OpenLevel();
        EXPECT_EQ(Menu()->soundToogle->isOn(), c.on) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(AudioListener::volume(), c.volume);
        EXPECT_EQ(Settings::HasKey(keys::kSound), c.stored != nullptr) << "showing it stores nothing";
        Tap("MenuButton");
        Tap("Sound");
        // The tap flips what was shown: from a missing key or "01" it stores "00" and sets volume
        // 0, from "00" it stores "01" and sets volume 1.
        EXPECT_EQ(Settings::GetString(keys::kSound), c.on ? "00" : "01");
        EXPECT_EQ(AudioListener::volume(), c.on ? 0 : 1);
        Fresh();
        SetUp();
    }
}

TEST_F(InGameMenu, WithSoundOffResumingKeepsTheGameSilent) {
    Settings::SetString(keys::kSound, "00");
    OpenLevel();
    Key("P");
    EXPECT_FALSE(Menu()->scriptPause->soundPause->isPlaying()) << "no pause sound at volume 0";
    // The second press resumes. The volume must stay at 0, since resuming has to respect the
    // stored choice and not simply turn the sound back up.
    Key("P");
    EXPECT_FALSE(Menu()->scriptPause->paused);
    EXPECT_EQ(AudioListener::volume(), 0);
}

TEST_F(InGameMenu, LosingFocusFreezesSilentlyExceptWhileEndingOrLoading) {
    struct Case {
        const char* name;
        std::function<void(MenuNavigate&)> setUp;
        bool freezes;
    } cases[] = {
        {"playing", [](MenuNavigate&) {}, true},
        {"level ending", [](MenuNavigate&) { G::gameOverState = true; }, false},
        {"loading", [](MenuNavigate& m) { m.Loading = GameObject::Create("Loading"); }, false},
    };
    for (auto& c : cases) {
        OpenLevel();
        c.setUp(*Menu());
        engine.QueueFocus(false);
        Frames(1);
        EXPECT_EQ(Menu()->scriptPause->paused, c.freezes) << c.name;
        EXPECT_EQ(Time::timeScale(), c.freezes ? 0 : 1) << c.name;
        EXPECT_EQ(Shown(), "Closed") << c.name;
        if (c.freezes) {
            // Losing focus mutes the listener and skips the pause sound, whereas pausing by key
            // with the sound on is audible.
            EXPECT_EQ(AudioListener::volume(), 0);
            EXPECT_FALSE(Menu()->scriptPause->soundPause->isPlaying()) << "silently";
            engine.QueueFocus(true);
            Frames(1);
            EXPECT_TRUE(Menu()->scriptPause->paused) << "coming back leaves it frozen";
            Key("P");
            EXPECT_FALSE(Menu()->scriptPause->paused);
        }
        Fresh();
        SetUp();
    }
}

TEST_F(InGameMenu, BlowObjectsGoASecondAfterTheyAreFirstSeen) {
    OpenLevel();
    GameObject* blow = GameObject::Create("Blow");
    blow->SetTag("Blow");
    // Held as a Ref because the object is destroyed during the test, after which the raw pointer
    // must not be used.
    Ref<GameObject> ref = blow;
    // The object must still exist after 55 frames and be gone after 65, which leaves a few frames
    // either side of the second. Both counts depend on the length of the harness's frame.
    Frames(55);
    EXPECT_TRUE(ref.get());
    Frames(10);
    EXPECT_FALSE(ref.get());
}

}  // namespace mirello
