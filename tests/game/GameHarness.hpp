#pragma once
#include "EngineHarness.hpp"
#include "app/Records.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/player/ReleaseManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/PlayerTank.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello::testing {

// The least engine for game code: every static record of the game and every stored setting at the
// values the app starts with, before each test and after it.
class GameTest : public EngineTest {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }
    static void ResetGame() {
        ResetStaticRecords();
        Settings::DeleteAll();
    }

    // A clean field for the next case of a table: nothing left of the last one, and the same
    // engine's clock running again.
    void Fresh() {
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1);
        Time::SetTimeScale(1);
        TearDown();
        SetUp();
    }

    enum class Entrance { Plays, Skipped };
    // The real player's tank. Skipping its entrance lets it drive and fire from the first frame.
    static GameObject* PlaceTank(Vec3 at = kPlayerStart, Entrance entrance = Entrance::Skipped) {
        GameObject* tank = PlayerTankTemplate().Instantiate(at);
        if (entrance == Entrance::Skipped) tank->GetComponentInChildren<ReleaseManager>()->SetEnabled(false);
        return tank;
    }

    // Hidden plain objects stand in for the battle controls' pictures, for a fixture that drives a
    // control's component without the controls around it.
    static GameObject* StandIn(const std::string& name) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o;
    }
    static Image* StandInImage(const std::string& name) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<RectTransform>();
        return o->AddComponent<Image>("");
    }
    static Joystick* WithStandIns(Joystick* stick) {
        stick->Wire({.bgImg = StandInImage("stick area"),
                     .joystickIMg = StandInImage("stick knob"),
                     .LeftClickJoystick = StandIn("lit left"),
                     .RightClickJoystick = StandIn("lit right"),
                     .UpClickJoystick = StandIn("lit up"),
                     .DownClickJoystick = StandIn("lit down"),
                     .BigLeftClickJoystick = StandIn("big lit left"),
                     .BigRightClickJoystick = StandIn("big lit right"),
                     .BigUpClickJoystick = StandIn("big lit up"),
                     .BigDownClickJoystick = StandIn("big lit down")});
        return stick;
    }
    static PlayerInput* WithStandIns(PlayerInput* input) {
        input->Wire({.ButtonFireClicked = StandIn("fire 1 pressed"),
                     .ButtonFireClicked2 = StandIn("fire 2 pressed"),
                     .BigButtonFireClicked = StandIn("big fire 1 pressed"),
                     .BigButtonFireClicked2 = StandIn("big fire 2 pressed")});
        return input;
    }
    static Pause* WithStandIns(Pause* pause) {
        pause->Wire({.soundPause = GameObject::Create("pause sound")->AddComponent<AudioSource>(),
                     .pauseSprite = StandIn("pause picture"),
                     .pauseButtonClicked = StandIn("pause pressed"),
                     .BigPauseButtonClicked = StandIn("big pause pressed")});
        return pause;
    }
};

}  // namespace mirello::testing
