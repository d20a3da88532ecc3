#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/GameScene.hpp"
#include "ui/menus/Pause.hpp"
#include "ui/worlds/CameraOnCartridge.hpp"
#include "ui/worlds/CartridgeMove.hpp"
#include "ui/worlds/WaitTillCameraOnCartridge.hpp"
#include "ui/worlds/WorldChoosen.hpp"

namespace mirello {
using testing::GameTest;

namespace {
constexpr float kStep = 1000.0f / 60.0f;  // a frame's slide at the authored speed

// Where the carousel puts each cartridge at positions 1, 2 and 3.
constexpr float kPlaces[3][5] = {
    {-570, 0, 570, 1500, 1500},
    {-1500, -570, 0, 570, 1500},
    {-1500, -1500, -570, 0, 570},
};
const std::array<std::string, 5> kWorldNames{"CLASSIC", "BONUS 2", "BONUS 3", "BONUS 4", "BONUS 5"};
}  // namespace

// The real "Game" scene, opened on the world choice as the level start screen does with no world.
class WorldChoice : public GameTest {
protected:
    WorldChoice() {
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        engine.RegisterScene("Game", &BuildGameScene);
    }
    ~WorldChoice() override {
        Input::Reset();
        EventSystem::Reset();
    }
    void SetUp() override {
        GameTest::SetUp();
        Open();
    }
    // The level start screen shows the world choice in the first frame; the choice starts in the next.
    void Open() {
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        Frames(2);
    }
    // Back to a first start of the app: nothing stored yet (a 4th start would bring the rate prompt).
    void Restart() {
        ResetStaticRecords();
        Settings::DeleteAll();
        Open();
    }

    static GameObject* Named(const std::string& name) { return GameObject::Find(name); }
    static RectTransform* Box(const std::string& name) {
        GameObject* o = Named(name);
        return o ? o->GetComponent<RectTransform>() : nullptr;
    }
    static Animator* ArrowLook(const char* name) { return Named(name)->GetComponent<Animator>(); }

    // A mouse click in the middle of a control, as a player makes it.
    void Click(const std::string& name) {
        RectTransform* r = Box(name);
        ASSERT_NE(r, nullptr) << name;
        Rect box = r->ScreenRect();
        Vec2 at{box.x + box.width / 2, box.y + box.height / 2};
        Input::QueuePointer(at, 0);
        Frames(1);
        Input::QueuePointer(at, 2);
        Frames(1);
    }
    void Key(const std::string& key, int heldFrames = 1) {
        Input::QueueKey(key, true);
        Frames(heldFrames);
        Input::QueueKey(key, false);
        Frames(1);
    }
    void Settle() { Frames(150); }
    static float X(const std::string& name) { return Box(name)->anchoredPosition.x; }
};

TEST_F(WorldChoice, TheArrowsStopAtTheEndsAndEveryElementSettlesInItsPlace) {
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        int position;
    } cases[] = {
        {"left at the start does nothing", {"LeftArrow"}, 1},
        {"one to the right", {"RightArrow"}, 2},
        {"two to the right", {"RightArrow", "RightArrow"}, 3},
        {"right at the end does nothing", {"RightArrow", "RightArrow", "RightArrow"}, 3},
        {"and back", {"RightArrow", "RightArrow", "RightArrow", "LeftArrow"}, 2},
        {"left past the start", {"RightArrow", "LeftArrow", "LeftArrow"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (const char* arrow : c.presses) Click(arrow);
        EXPECT_EQ(CartridgeMove::currCartridge, c.position);
        for (const char* arrow : {"LeftArrow", "RightArrow"})
            EXPECT_EQ(ArrowLook(arrow)->GetInteger("currCart"), c.position) << arrow;
        EXPECT_EQ(ArrowLook("LeftArrow")->currentState(), c.position == 1 ? "spent" : "ready");
        EXPECT_EQ(ArrowLook("RightArrow")->currentState(), c.position == 3 ? "spent" : "ready");
        Settle();
        for (int i = 0; i < 5; ++i) {
            const std::string cartridge = "Cartridge" + std::to_string(i + 1);
            const float x = kPlaces[c.position - 1][i];
            EXPECT_EQ(Box(cartridge)->anchoredPosition, (Vec2{x, 161})) << cartridge;
            EXPECT_EQ(Box(cartridge + " Caption")->anchoredPosition, (Vec2{x, -400})) << cartridge;
        }
        // The first and the fifth world never take the middle place.
        EXPECT_NE(X("Cartridge1"), 0);
        EXPECT_NE(X("Cartridge5"), 0);
    }
}

// The highlight goes one cartridge per push, whatever sends it; past the three on screen the
// carousel slides and the highlight goes with the cartridge that comes in.
TEST_F(WorldChoice, KeysAndGamepadStepTheHighlightOncePerPush) {
    auto on = [] {
        Selectable* s = EventSystem::selected();
        return s ? s->gameObject()->name : std::string("nothing");
    };
    EXPECT_EQ(on(), "Cartridge1");
    Key("Right", 20);  // held a third of a second: still one step
    EXPECT_EQ(on(), "Cartridge2");
    Key("GamepadRight");
    EXPECT_EQ(on(), "Cartridge3");
    EXPECT_EQ(CartridgeMove::currCartridge, 1);
    Key("D");  // past the right end: the carousel slides
    EXPECT_EQ(on(), "Cartridge4");
    EXPECT_EQ(CartridgeMove::currCartridge, 2);
    Input::QueueStick({-0.9f, 0.1f});
    Frames(20);
    EXPECT_EQ(on(), "Cartridge3");
    Input::QueueStick({-0.1f, 0});  // inside the dead zone: back at rest
    Frames(1);
    Input::QueueStick({-0.9f, 0});
    Frames(1);
    Input::QueueStick({0, 0});
    Frames(1);
    EXPECT_EQ(on(), "Cartridge2");
    EXPECT_EQ(CartridgeMove::currCartridge, 2);
    Key("GamepadLeft");  // the left end: the first world comes in
    EXPECT_EQ(on(), "Cartridge1");
    EXPECT_EQ(CartridgeMove::currCartridge, 1);
    Key("A");  // nothing further left, and the spent arrow is no stop
    EXPECT_EQ(on(), "Cartridge1");
    EXPECT_EQ(CartridgeMove::currCartridge, 1);
}

TEST_F(WorldChoice, APressDuringASlideRedirectsAtTheSameSpeed) {
    Click("RightArrow");
    Frames(5);
    // Mid-slide towards position 2: the second cartridge heads left, the fourth comes in.
    const float second = X("Cartridge2"), fourth = X("Cartridge4");
    ASSERT_LT(second, 0);
    ASSERT_GT(second, -570);
    Frames(1);
    EXPECT_NEAR(X("Cartridge2"), second - kStep, 1e-3);
    EXPECT_NEAR(X("Cartridge4"), fourth - kStep, 1e-3);

    // The left arrow: the row goes on while the button is held, and turns in the frame it is
    // released over it.
    Rect box = Box("LeftArrow")->ScreenRect();
    const Vec2 at{box.x + box.width / 2, box.y + box.height / 2};
    const float before = X("Cartridge2");
    Input::QueuePointer(at, 0);
    Frames(1);
    EXPECT_NEAR(X("Cartridge2"), before - kStep, 1e-3);
    Input::QueuePointer(at, 2);
    Frames(1);
    EXPECT_EQ(CartridgeMove::currCartridge, 1);
    EXPECT_NEAR(X("Cartridge2"), before, 1e-3);
    Frames(1);
    EXPECT_NEAR(X("Cartridge2"), before + kStep, 1e-3);
    EXPECT_EQ(X("Cartridge2 Caption"), X("Cartridge2"));
    EXPECT_EQ(Box("Cartridge2")->anchoredPosition.y, 161);
    Settle();
    EXPECT_EQ(X("Cartridge2"), 0);
    EXPECT_EQ(X("Cartridge4"), 1500);
}

TEST_F(WorldChoice, TheCarouselReopensWhereItWasLeftInTheRun) {
    Click("RightArrow");
    Click("RightArrow");
    Settle();
    // Back on the world choice after a scene load (a world chosen and changed again): the row
    // is built where the scene authors it and slides from there to position 3.
    Open();
    EXPECT_EQ(CartridgeMove::currCartridge, 3);
    EXPECT_EQ(ArrowLook("RightArrow")->currentState(), "spent");
    EXPECT_EQ(ArrowLook("LeftArrow")->currentState(), "ready");
    EXPECT_NEAR(X("Cartridge4"), 1500 - kStep, 1e-3);
    Settle();
    EXPECT_EQ(X("Cartridge4"), 0);
    EXPECT_EQ(X("Cartridge5"), 570);
    EXPECT_EQ(X("Cartridge1"), -1500);
}

TEST_F(WorldChoice, ACartridgeChoosesItsWorldAndTheLevelChoiceOpens) {
    struct Case {
        const char* what;
        int position;       // reached with the arrows, clicked
        const char* press;  // a cartridge clicked, or a key
        const char* world;
    } cases[] = {
        {"left place at the start", 1, "Cartridge1", "1"},  {"middle place at the start", 1, "Cartridge2", "2"},
        {"right place at the start", 1, "Cartridge3", "3"}, {"Enter at the start", 1, "Return", "1"},
        {"right place at 3", 3, "Cartridge5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (int p = 1; p < c.position; ++p) Click("RightArrow");
        Settle();
        const std::string press = c.press;
        if (press.rfind("Cartridge", 0) == 0)
            Click(press);
        else
            Key(press);
        Frames(2);  // the new load's first frames
        EXPECT_EQ(GameLevelProgress::currWorld, std::optional<std::string>(c.world));
        EXPECT_TRUE(GameLevelProgress::WordSelected);
        // The scene was loaded again and opened on the chosen world's level choice.
        EXPECT_EQ(Named("World Choice"), nullptr);
        ASSERT_NE(Named("Level Choice"), nullptr);
        ASSERT_NE(Named("Chosen World"), nullptr);
        EXPECT_EQ(Named("Middle")->GetComponent<Text>()->text, kWorldNames[static_cast<size_t>(c.world[0] - '1')]);
    }
}

// Enter picks what the highlight is on; it starts on the first world, and Left and Right slide the
// carousel only past the cartridges on screen.
TEST_F(WorldChoice, EnterPicksTheHighlightedCartridge) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        const char* pick;
        const char* world;
        int position;
    } cases[] = {
        {"Enter at once", {}, "Return", "1", 1},
        {"gamepad A at once", {}, "GamepadA", "1", 1},
        {"two to the right", {"Right", "Right"}, "Return", "3", 1},
        {"past the right end slides", {"Right", "Right", "Right"}, "Return", "4", 2},
        {"to the last world", {"Right", "Right", "Right", "Right"}, "GamepadA", "5", 3},
        {"the right end holds", {"Right", "Right", "Right", "Right", "Right", "Right"}, "Return", "5", 3},
        {"back past the left end slides",
         {"Right", "Right", "Right", "Right", "Left", "Left", "Left"},
         "Return",
         "2",
         2},
        {"the d-pad and the letters", {"GamepadRight", "D", "D", "A"}, "Return", "3", 2},
        {"up and back down keeps the column", {"Right", "Up", "Down"}, "Return", "2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (const char* k : c.keys) Key(k);
        EXPECT_EQ(CartridgeMove::currCartridge, c.position);
        Key(c.pick);
        Frames(2);  // the new load's first frames
        EXPECT_EQ(GameLevelProgress::currWorld, std::optional<std::string>(c.world));
        EXPECT_TRUE(GameLevelProgress::WordSelected);
        EXPECT_NE(Named("Level Choice"), nullptr);
    }
}

// Rows from the top: the sound switch; the carousel; the more-games row; the quit button,
// Construction and Share.
// Up and Down go between rows, Left and Right along one, and nothing moves past the edges.
TEST_F(WorldChoice, UpAndDownGoRowByRowLeftAndRightAlongOne) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        const char* focus;
    } cases[] = {
        {"the start", {}, "Cartridge1"},
        {"up to the sound switch", {"Up"}, "Sound"},
        {"nothing above it", {"Up", "Up", "Left"}, "Sound"},
        {"back down to the carousel", {"Up", "Down"}, "Cartridge1"},
        {"down to the more games", {"Down"}, "MoregameItem1"},
        {"along the more games", {"Down", "Right", "Right", "Right"}, "MoregameItem3"},
        {"from the middle cartridge down", {"Right", "Down"}, "MoregameItem2"},
        {"down to the quit button", {"Down", "Down"}, "Exit"},
        {"on to Construction", {"Down", "Down", "Right"}, "Construction"},
        {"and on to Share", {"Down", "Down", "Right", "Right"}, "ShareButton"},
        {"nothing below them", {"Down", "Down", "Right", "Right", "Down"}, "ShareButton"},
        {"back from Share", {"Down", "Down", "Right", "Right", "Left"}, "Construction"},
        {"up from Construction", {"Down", "Down", "Right", "Up"}, "MoregameItem3"},
        {"up from Share", {"Down", "Down", "Right", "Right", "Up"}, "MoregameItem3"},
        {"up from the quit button to the carousel", {"Down", "Down", "Up", "Up"}, "Cartridge1"},
        {"up and back down returns to where it was", {"Right", "Down", "Down", "Up", "Up"}, "Cartridge2"},
        {"the gamepad's d-pad",
         {"GamepadDown", "GamepadDown", "GamepadRight", "GamepadRight", "GamepadUp", "GamepadUp"},
         "RightArrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (const char* k : c.keys) Key(k);
        Selectable* focus = EventSystem::selected();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->gameObject()->name, c.focus);
        EXPECT_EQ(CartridgeMove::currCartridge, 1) << "only Left and Right on the carousel slide it";
    }
    // Enter on the sound switch turns it, and the highlight stays there.
    Restart();
    Key("Up");
    Key("Return");
    EXPECT_EQ(Settings::GetString("Sound"), "00");
    EXPECT_EQ(EventSystem::selected()->gameObject()->name, "Sound");
}

// Whatever the keys do, the highlight is always on a control that a press would work: never on a
// spent arrow, a hidden control or nothing.
TEST_F(WorldChoice, NothingDeadOrDisabledTakesTheHighlight) {
    const char* walk[] = {"Left",  "Up",    "Right", "Right", "Down",  "Left", "Left", "Left",  "Up",    "Right",
                          "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Right", "Right", "Up",
                          "Up",    "Left",  "Up",    "Down",  "Left",  "Left", "Left", "Left",  "Left",  "Down"};
    auto alive = [](Selectable* s) {
        if (!s || !s->IsInteractable() || !s->gameObject()->activeInHierarchy()) return false;
        const std::string& name = s->gameObject()->name;
        if (name == "LeftArrow") return CartridgeMove::currCartridge > 1;
        if (name == "RightArrow") return CartridgeMove::currCartridge < 3;
        return true;
    };
    for (const char* k : walk) {
        SCOPED_TRACE(k);
        Key(k);
        ASSERT_TRUE(alive(EventSystem::selected()));
    }
    // A click on a spent arrow frames nothing either.
    Restart();
    Click("LeftArrow");
    EXPECT_FALSE(EventSystem::selected() && EventSystem::selected()->gameObject()->name == "LeftArrow");
}

TEST_F(WorldChoice, TheDropRunsOnTheCartridgeCameraAndHandsBackToTheMainOne) {
    Key("Right");
    Key("Return");  // world 2
    Frames(1);      // the level choice shows, and the drop begins
    GameObject* mainCam = Named("Main Camera");
    ASSERT_EQ(mainCam, nullptr);  // switched off in the first frame of the level choice
    GameObject* cartridgeCam = Named("Cartridge Camera");
    ASSERT_NE(cartridgeCam, nullptr);
    // Nothing of the menus or the controls covers the drop.
    auto drawn = [](const char* root) {
        for (Canvas* c : Canvas::RootsInDrawOrder())
            if (c->gameObject()->name == root) return true;
        return false;
    };
    EXPECT_FALSE(drawn("Menus"));
    EXPECT_FALSE(drawn("Battle Controls"));
    GameObject* dropping = Named("Dropping Cartridge");
    ASSERT_NE(dropping, nullptr);
    EXPECT_EQ(dropping->GetComponentInChildren<TextMesh>()->text, "BONUS 2");
    const float start = dropping->transform().position().y;

    // Half a second of stillness, then the drop: 50 units every frame, long or short.
    Frames(26);
    EXPECT_EQ(dropping->transform().position().y, start);
    Frames(6);
    float y = dropping->transform().position().y;
    ASSERT_LT(y, start);
    for (double dt : {1.0 / 30, 1.0 / 120, 1.0 / 60}) {
        Frames(1, dt);
        EXPECT_EQ(dropping->transform().position().y, y - 50);
        y -= 50;
        EXPECT_EQ(cartridgeCam->transform().position().y, y);
    }
    // Down to 575 above the field's camera (at y 416); after half a second there the view glides
    // down to it.
    int frames = 0;
    while (dropping->transform().position().y > 416 + 575 && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(dropping->transform().position().y, 416 + 575);
    EXPECT_EQ(cartridgeCam->transform().position().y, 416 + 575);
    frames = 0;
    while (cartridgeCam->transform().position().y == 416 + 575 && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(cartridgeCam->transform().position().y, 416 + 575 - 15);
    EXPECT_EQ(Named("Main Camera"), nullptr);
    Frames(60);
    mainCam = Named("Main Camera");
    ASSERT_NE(mainCam, nullptr);
    EXPECT_FALSE(cartridgeCam->activeInHierarchy());
    EXPECT_LE(cartridgeCam->transform().position().y, 416);
    EXPECT_TRUE(drawn("Menus"));
    EXPECT_TRUE(drawn("Battle Controls"));
    EXPECT_TRUE(Named("Cartridge Light")->GetComponent<Animator>()->enabled());
}

// The pieces on their own, in the least scene that shows each rule.
class CartridgeCamera : public GameTest {
protected:
    Camera* mainCam = nullptr;
    Camera* forCartridge = nullptr;
    GameObject* cartridge = nullptr;
    CameraOnCartridge* follow = nullptr;

    void Build(float cartridgeY, float cameraY) {
        auto* mainObject = GameObject::Create("Main");
        mainObject->transform().SetPosition({0, 100, -10});
        mainCam = mainObject->AddComponent<Camera>();
        mainCam->orthographicSize = 400;
        mainObject->SetActive(false);  // as the sequence has it: the cartridge camera has the screen
        auto* camObject = GameObject::Create("For Cartridge");
        camObject->transform().SetPosition({0, cameraY, 0});
        forCartridge = camObject->AddComponent<Camera>();
        forCartridge->orthographicSize = 100;
        forCartridge->viewport = {0.1f, 0.4f, 0.8f, 0.2f};
        cartridge = GameObject::Create("Cartridge");
        cartridge->transform().SetPosition({5, cartridgeY, 0});
        follow = GameObject::Create("Script")->AddComponent<CameraOnCartridge>();
        follow->Wire({.mainCam = mainCam, .forCartridge = forCartridge, .Cartridge = cartridge});
    }
};

TEST_F(CartridgeCamera, ACartridgeAlreadyLowEnoughDoesNotDropAndTheSlideStartsAtOnce) {
    for (float above : {575.0f, 300.0f}) {
        SCOPED_TRACE(above);
        Fresh();
        Build(100 + above, 100 + above);
        Frames(1);
        EXPECT_EQ(cartridge->transform().position(), (Vec3{5, 100 + above, 0}));
        EXPECT_TRUE(follow->started);
        EXPECT_TRUE(follow->IsRoutineRunning("CorNormPosition"));
    }
    // One unit higher, it drops one step first.
    Fresh();
    Build(100 + 576, 100 + 576);
    Frames(1);
    EXPECT_EQ(cartridge->transform().position(), (Vec3{5, 100 + 526, 100}));
    EXPECT_EQ(forCartridge->transform().position(), (Vec3{5, 100 + 526, 0}));
    EXPECT_FALSE(follow->started);
    Frames(1);
    EXPECT_TRUE(follow->started);
}

TEST_F(CartridgeCamera, ACameraAlreadyLevelIsSwitchedOffAfterTheHalfSecondPause) {
    for (float cameraY : {100.0f, 40.0f}) {
        SCOPED_TRACE(cameraY);
        Fresh();
        Build(100, cameraY);
        Frames(29);  // just short of half a second
        EXPECT_TRUE(forCartridge->gameObject()->activeInHierarchy());
        EXPECT_FALSE(mainCam->gameObject()->activeInHierarchy());
        Frames(4);
        EXPECT_FALSE(forCartridge->gameObject()->activeInHierarchy());
        EXPECT_TRUE(mainCam->gameObject()->activeInHierarchy());
        EXPECT_EQ(forCartridge->transform().position().y, cameraY);  // never lowered
    }
    // Higher than the main camera, it comes down 15 units a frame after the pause.
    Fresh();
    Build(100, 145);
    Frames(34);
    EXPECT_FALSE(mainCam->gameObject()->activeInHierarchy());
    EXPECT_LT(forCartridge->transform().position().y, 145);
    Frames(6);
    EXPECT_EQ(forCartridge->transform().position(), (Vec3{0, 100, -100}));
    EXPECT_FALSE(forCartridge->gameObject()->activeInHierarchy());
}

TEST_F(CartridgeCamera, ZoomAndRectangleApproachTheMainCameraWithoutASnap) {
    Build(100, 100);
    const float dt = static_cast<float>(kFrame);
    float size = 100, y = 0.4f, h = 0.2f;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        size += (400 - size) * dt * 4;
        y += (0 - y) * dt / 1.35f;
        h += (1 - h) * dt / 1.35f;
        EXPECT_NEAR(forCartridge->orthographicSize, size, 1e-3);
        EXPECT_NEAR(forCartridge->viewport.y, y, 1e-5);
        EXPECT_NEAR(forCartridge->viewport.height, h, 1e-5);
    }
    EXPECT_LT(forCartridge->orthographicSize, 400);
    EXPECT_GT(forCartridge->viewport.y, 0);
    EXPECT_EQ(forCartridge->viewport.x, 0.1f);
    EXPECT_EQ(forCartridge->viewport.width, 0.8f);
}

class WorldLabelsTest : public GameTest {};

TEST_F(WorldLabelsTest, BothLabellersNameTheChosenWorldInTheMiddleAndLeaveOtherValuesAlone) {
    struct Case {
        std::optional<std::string> world;
        std::array<const char*, 3> labels;
    } cases[] = {
        {"1", {"BONUS 2", "CLASSIC", "BONUS 3"}},    {"2", {"CLASSIC", "BONUS 2", "BONUS 3"}},
        {"3", {"BONUS 2", "BONUS 3", "BONUS 4"}},    {"4", {"BONUS 3", "BONUS 4", "BONUS 5"}},
        {"5", {"BONUS 3", "BONUS 5", "BONUS 4"}},    {"0", {"left", "middle", "right"}},
        {std::nullopt, {"left", "middle", "right"}}, {"6", {"left", "middle", "right"}},
        {"", {"left", "middle", "right"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.value_or("(none)"));
        Fresh();
        GameLevelProgress::currWorld = c.world;
        auto* drop = GameObject::Create("Drop");
        drop->SetActive(false);
        auto* wait = drop->AddComponent<WaitTillCameraOnCartridge>();
        TextMesh* meshes[3];
        for (int i = 0; i < 3; ++i)
            meshes[i] = GameObject::Create("mesh")->AddComponent<TextMesh>(std::array{"left", "middle", "right"}[i]);
        // The drop's cameras, script, light and pause are plain stand-ins: the labels are the subject.
        wait->Wire({.frstC = meshes[0],
                    .scndC = meshes[1],
                    .thrdC = meshes[2],
                    .ScriptCartridge = StandIn("script"),
                    .AnimatorObject = StandIn("light"),
                    .mainCam = StandIn("main camera"),
                    .CartridgeCam = StandIn("cartridge camera"),
                    .scriptPause = WithStandIns(GameObject::Create("pause")->AddComponent<Pause>())});
        auto* strip = GameObject::Create("Strip");
        strip->SetActive(false);
        auto* chosen = strip->AddComponent<WorldChoosen>();
        Text* texts[3];
        for (int i = 0; i < 3; ++i)
            texts[i] = GameObject::Create("text")->AddComponent<Text>(std::array{"left", "middle", "right"}[i]);
        chosen->Wire({.fstC = texts[0], .sndC = texts[1], .trdC = texts[2]});
        drop->SetActive(true);
        strip->SetActive(true);
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(meshes[i]->text, c.labels[i]) << i;
            EXPECT_EQ(texts[i]->text, c.labels[i]) << i;
        }
    }
}

TEST_F(WorldLabelsTest, TheSequenceLiftsThePauseSwapsTheCamerasAndWakesTheDropThenTheLight) {
    auto* pause = WithStandIns(GameObject::Create("Pause")->AddComponent<Pause>());
    Frames(1);
    pause->PauseMethod();
    ASSERT_EQ(Time::timeScale(), 0);
    auto* mainCam = GameObject::Create("Main");
    auto* cartridgeCam = GameObject::Create("Cartridge Camera");
    cartridgeCam->SetActive(false);
    auto* script = GameObject::Create("Script");
    script->SetActive(false);
    auto* light = GameObject::Create("Light");
    auto* blink = light->AddComponent<Animator>();
    blink->SetEnabled(false);
    auto* drop = GameObject::Create("Drop");
    drop->SetActive(false);
    auto* wait = drop->AddComponent<WaitTillCameraOnCartridge>();
    // Labels that only stand in: the sequence is the subject.
    auto label = [](const char* name) { return GameObject::Create(name)->AddComponent<TextMesh>(""); };
    wait->Wire({.frstC = label("left"),
                .scndC = label("middle"),
                .thrdC = label("right"),
                .ScriptCartridge = script,
                .AnimatorObject = light,
                .mainCam = mainCam,
                .CartridgeCam = cartridgeCam,
                .scriptPause = pause});
    drop->SetActive(true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(pause->paused);
    EXPECT_FALSE(mainCam->activeInHierarchy());
    EXPECT_TRUE(cartridgeCam->activeInHierarchy());
    EXPECT_FALSE(script->activeInHierarchy());
    Frames(29);
    EXPECT_FALSE(script->activeInHierarchy());
    Frames(2);
    EXPECT_TRUE(script->activeInHierarchy());
    EXPECT_FALSE(blink->enabled());
    Frames(13);
    EXPECT_TRUE(blink->enabled());
}

}  // namespace mirello
