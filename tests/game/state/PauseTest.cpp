/*
 * Checks when the game freezes and how it resumes: through the pause button's handler, through
 * focus and pause events queued on the engine, and in states where those events must leave it
 * running. The fixture wires one Pause to plain objects for its pictures and sound, then hands it
 * and a Joystick to a MenuNavigate. Queued events are handled during a frame, so the tests queue
 * one, run Frames and only then look at paused, the time scale and the other global state.
 */
#include <gtest/gtest.h>

#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "ui/menus/MenuNavigate.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
using testing::EngineTest;
using testing::GameTest;

class PauseTest : public GameTest {
protected:
    Pause* pause = nullptr;
    MenuNavigate* menu = nullptr;
    Joystick* stick = nullptr;
    GameObject* picture = nullptr;
    GameObject* look = nullptr;
    GameObject* bigLook = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        // Stored before Pause is created, so it is in place whenever Pause reads it. With this
        // value TheButtonFreezesAndResumes expects pauseButtonClicked to show and
        // BigPauseButtonClicked to stay hidden.
        Settings::SetString(keys::kButtons, "00");
        pause = GameObject::Create("Pause")->AddComponent<Pause>();
        picture = GameObject::Create("picture");
        look = GameObject::Create("pressed");
        bigLook = GameObject::Create("big pressed");
        // Hidden at the start, so a picture found active after a press was switched on by that
        // press.
        for (GameObject* o : {picture, look, bigLook}) o->SetActive(false);
        pause->pauseSprite = picture;
        pause->pauseButtonClicked = look;
        pause->BigPauseButtonClicked = bigLook;
        pause->soundPause = GameObject::Create("sound")->AddComponent<AudioSource>();
        stick = WithStandIns(GameObject::Create("Joystick")->AddComponent<Joystick>());
        menu = WithStandIns(GameObject::Create("Menu")->AddComponent<MenuNavigate>());
        menu->scriptPause = pause;
        menu->scriptJoystick = stick;
        Frames(1);
    }
    void TearDown() override {
        // The listener's pause and volume are static and outlive the fixture, so a test that stops
        // while frozen must not hand them on to the next one.
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        GameTest::TearDown();
    }
};

TEST_F(PauseTest, TheButtonFreezesAndResumes) {
    pause->ButtonClicked();
    EXPECT_TRUE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FALSE(PlayerController::permissionActions);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_TRUE(look->activeSelf());
    EXPECT_FALSE(bigLook->activeSelf());
    EXPECT_TRUE(pause->soundPause->ignoreListenerPause) << "the pause sound plays through the pause";
    pause->ButtonClicked();
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(PlayerController::permissionActions);
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_FALSE(look->activeSelf());
}

TEST_F(PauseTest, LeavingTheAppFreezesSilentlyAndStaysFrozen) {
    struct Case {
        const char* sound;  // the stored "Sound", or none: on, as the switches show it
        float volumeAfterResume;
    } cases[] = {{"01", 1}, {"00", 0}, {nullptr, 1}};
    for (auto& c : cases) {
        if (c.sound)
            Settings::SetString(keys::kSound, c.sound);
        else
            Settings::DeleteKey(keys::kSound);
        // Pushed over on purpose: the zero vector expected below then proves that losing focus let
        // go of the stick.
        stick->inputVector = {1, 0, 0};
        engine.QueueFocus(false);
        Frames(1);
        EXPECT_TRUE(pause->paused);
        EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
        EXPECT_EQ(AudioListener::volume(), 0);
        engine.QueueFocus(true);  // coming back changes nothing: the player resumes
        Frames(1);
        EXPECT_TRUE(pause->paused);
        pause->ButtonClicked();
        EXPECT_EQ(AudioListener::volume(), c.volumeAfterResume) << (c.sound ? c.sound : "(none)");
        // The "00" pass ends with volume 0. Without this reset the next pass would start silent,
        // and its check for silence after losing focus would prove nothing.
        AudioListener::SetVolume(1);
    }
}

TEST_F(PauseTest, AWindowThatOpensWithFocusLeavesTheGameRunning) {
    engine.QueueFocus(true);
    Frames(1);
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(PlayerController::permissionActions);
}

// The pause button comes alive a second into the level. A freeze before that could never be undone.
TEST_F(PauseTest, NoFreezeWhileThePauseButtonCannotResume) {
    auto* button = GameObject::Create("PauseButton")->AddComponent<Button>();
    // Wired to the real handler, so the Press at the end shows that the freeze can be undone
    // through the button itself.
    button->onClick.Subscribe([this] { pause->ButtonClicked(); });
    menu->PauseButton = button;
    button->interactable = false;
    engine.QueueFocus(false);
    Frames(1);
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
    button->interactable = true;
    engine.QueueFocus(true);  // the return is a change of focus too
    Frames(1);
    EXPECT_TRUE(pause->paused);
    button->Press();
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseTest, NoFreezeWhileALevelEnds) {
    // Set directly, with no level played. The event below is a pause rather than a loss of focus,
    // so this covers the other way of leaving the app.
    GameLevelProgress::gameOverState = true;
    engine.QueuePause(true);
    Frames(1);
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace mirello
