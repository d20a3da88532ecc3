/*
 * Gives game tests a clean start and ready-made objects to work on. Static records and settings
 * are reset before and after each test, and Fresh() repeats that cycle between the rows of a table
 * inside one test. The WithStandIns overloads fill a component's references with plain objects, so
 * it can be driven without its scene; the menu's overload uses those for the pause and the stick.
 * A fixture that overrides SetUp should call this one first, because the reset would wipe any
 * setting stored before it.
 */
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
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "scenes/PlayerTank.hpp"
#include "ui/menus/MenuNavigate.hpp"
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
        // The objects go first and a frame runs before the reset, so whatever they write on their
        // way out is wiped with the rest. The loop walks the engine's own list, so it counts on
        // Destroy not changing that list on the spot.
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1);
        // A row may have paused the game by setting the scale to 0, and that would carry over into
        // the next one.
        Time::SetTimeScale(1);
        // Both calls are virtual, so a derived fixture's own SetUp runs again and rebuilds its
        // objects. Fixture members that SetUp does not assign keep their old values.
        TearDown();
        SetUp();
    }

    enum class Entrance { Plays, Skipped };
    // The real player's tank. Skipping its entrance lets it drive and fire from the first frame.
    static GameObject* PlaceTank(Vec3 at = kPlayerStart, Entrance entrance = Entrance::Skipped) {
        GameObject* tank = PlayerTankTemplate().Instantiate(at);
        // Done before any frame can run the entrance. The template must have a ReleaseManager on
        // it or below it, since the result is used unchecked.
        if (entrance == Entrance::Skipped) tank->GetComponentInChildren<ReleaseManager>()->SetEnabled(false);
        return tank;
    }

public:
    // Hidden plain objects stand in for the battle controls' pictures, for a fixture that drives a
    // control's component without the controls around it.
    static GameObject* StandIn(const std::string& name) {
        // Starts inactive, so a component that switches it on leaves a change a test can see in
        // its active state.
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o;
    }
    // Unlike StandIn, this object stays active, and the component is returned instead of the
    // object, because the wiring takes Image pointers.
    static Image* StandInImage(const std::string& name) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<RectTransform>();
        return o->AddComponent<Image>("");
    }
    // Returns the pointer it was given, so a caller can wrap AddComponent and keep the wired
    // component in one expression, as BattleTest::SetUp does.
    static Joystick* WithStandIns(Joystick* stick) {
        // Designated initialisers must follow the order in which the struct declares its fields,
        // so a field added there needs its place here too.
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
        // The sound is a real AudioSource on an active object; only the three pictures are hidden.
        pause->Wire({.soundPause = GameObject::Create("pause sound")->AddComponent<AudioSource>(),
                     .pauseSprite = StandIn("pause picture"),
                     .pauseButtonClicked = StandIn("pause pressed"),
                     .BigPauseButtonClicked = StandIn("big pause pressed")});
        return pause;
    }
    // The menu's panels hidden, its controls plain and interactable, its pause and stick stand-ins.
    static MenuNavigate* WithStandIns(MenuNavigate* menu) {
        auto button = [](const std::string& name) { return GameObject::Create(name)->AddComponent<Button>(); };
        // The fire controls are plain Selectables, while the menu, pause and continue controls are
        // Buttons.
        auto control = [](const std::string& name) { return GameObject::Create(name)->AddComponent<Selectable>(); };
        // The pause and the stick are wired while this argument is being built, so the menu
        // receives them complete. Two separate objects end up named "pause picture", one from here
        // and one from the pause's own wiring, so a lookup by that name cannot tell them apart.
        menu->Wire({.menuBackground = StandIn("menu backdrop"),
                    .menuUI = StandIn("menu panel"),
                    .menuAreUSure = StandIn("leave question"),
                    .menuPlayLevelAgain = StandIn("again question"),
                    .menuChangeLevel = StandIn("level choice"),
                    .ButtonsForPeople = StandIn("level chooser"),
                    .menuADS = StandIn("extra life offer"),
                    .Loading = StandIn("loading"),
                    .menuWordUI = StandIn("world choice"),
                    .scriptPause = WithStandIns(GameObject::Create("pause")->AddComponent<Pause>()),
                    .scriptJoystick = WithStandIns(GameObject::Create("stick")->AddComponent<Joystick>()),
                    .soundToogle = GameObject::Create("sound switch")->AddComponent<Toggle>(),
                    .MenuButton = button("menu button"),
                    .PauseButton = button("pause button"),
                    .Continue = button("continue"),
                    .Fire = control("fire 1"),
                    .FireTILLENDOFTIMES = control("fire 2"),
                    .PixoraScreen = StandInImage("screen frame"),
                    .canvas = StandIn("stick side"),
                    .mainCameraLook = StandIn("camera"),
                    .interfacePos = StandIn("side panel"),
                    .scoreScreen = StandIn("score screen"),
                    .gameOverScreen = StandIn("game over screen"),
                    .gameoverSprite = StandIn("game over caption"),
                    .pauseSprite = StandIn("pause picture"),
                    .recordScreen = StandIn("high score screen"),
                    .FireButton1 = StandIn("fire button 1"),
                    .FireButton2 = StandIn("fire button 2"),
                    .TextButtons = GameObject::Create("layout caption")->AddComponent<Text>("")});
        return menu;
    }
};

}  // namespace mirello::testing
