/*
 * Plays the real game scene from load to load: start screen, play, score tally, and then the next
 * level, the level choice or the game-over and high-score screens. Most tests enter with
 * IntoLevel, bring about an outcome with KillsOfTheLevel or LastLifeLost, and wait for a screen by
 * name. Those helpers write the static game record, which the scene watches and which outlives a
 * load, as the stored settings do. Scene objects do not outlive it, so a Ref to the old GameStart
 * turning false is the sign that the scene was loaded again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "RenderHarness.hpp"
#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Loader.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameOver.hpp"
#include "game/state/GameOverSprite.hpp"
#include "game/state/GameStart.hpp"
#include "game/state/HiScore.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/ScreenScore.hpp"
#include "game/state/StartMenuRecord.hpp"
#include "platform/audio/AudioOutput.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace mirello {
namespace {
using G = GameLevelProgress;
namespace fs = std::filesystem;

// Counts the sounds that start, by clip.
class CountingOutput : public AudioOutput {
public:
    // The list is only borrowed: it belongs to the fixture and has to stay alive as long as this
    // output is in use.
    explicit CountingOutput(std::vector<std::string>* started) : started_(started) {}
    std::string name() const override { return "counting"; }
    // Each start is noted by clip name whatever its other arguments, so the tests count sounds
    // started, not sounds finished or audible.
    void Start(VoiceId, const ClipRef& clip, bool, float) override { started_->push_back(clip->name()); }
    void Set(VoiceId, bool, float) override {}
    void Stop(VoiceId) override {}

private:
    std::vector<std::string>* started_;
};

// The real "Game" scene, loaded by the engine and stepped in fixed 1/60 s frames; buttons are
// clicked with the pointer through the event system. With MIRELLO_SCREEN_SHOTS set to a folder,
// every screen the tests reach is also written there as a PNG, for looking at.
class LevelFlow : public testing::GameTest {
protected:
    std::vector<std::string> sounds;
    std::unique_ptr<Renderer> renderer;
    const char* shots = std::getenv("MIRELLO_SCREEN_SHOTS");

    // Guards the steps that must happen once per engine. A second pass would add another
    // BeginFrame hook, and input would then advance twice a frame.
    bool wired = false;

    // Also between the cases of a table (Fresh): the engine, its hooks and its renderer stay.
    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        EventSystem::Reset();
        Screen::Set(1280, 720);
        // Emptied in place, because the counting output keeps a pointer to this very vector.
        sounds.clear();
        if (wired) return;
        wired = true;
        if (shots) {
            renderer = testing::HeadlessTestRenderer(1280, 720);
            // Without a headless renderer the tests run all the same, just without pictures.
            if (renderer) renderer->Attach(engine, false);
        }
        // Pointer events queued by Click are taken up at the start of the next frame, so each
        // needs a frame after it.
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        AudioSystem::Current().SetOutput(std::make_unique<CountingOutput>(&sounds));
        RegisterScenes(engine);
    }
    void TearDown() override {
        // Time scale and volume are global, and a test may end with time stopped, as the pause
        // button test does. Both go back to 1 before the base fixture finishes.
        Time::SetTimeScale(1);
        AudioListener::SetVolume(1);
        Input::Reset();
        GameTest::TearDown();
    }

    // The record and won-level count the test set stand as the run's: the start menu (which a
    // playtest stands in for) has brought the stored ones in already.
    static void AsLoaded() { StartMenuRecord::fstLogged = true; }
    // As the playtest flag does it.
    void Play(int world, int level) {
        SetPlaytest(world, level);
        engine.LoadSceneNow("Game");
    }
    // Rounded to the nearest frame: 0.38 s is 22.8 frames and runs 23.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // Frames until `done` holds (at most `limit` seconds); the seconds it took.
    double SecondsUntil(const std::function<bool()>& done, double limit = 20) {
        // The condition is tried before each frame, so one that already holds returns 0 without
        // stepping. At the default limit at most 1200 frames run. A timeout marks the test failed
        // but still returns, and the condition is called once more for that check, so it must not
        // change anything.
        int frames = 0;
        while (!done() && frames < limit * 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(done()) << "still not there after " << limit << " s";
        return frames / 60.0;
    }
    double SecondsUntilScreen(const std::string& screen, double limit = 20) {
        return SecondsUntil([&] { return GameStart::Showing() == screen; }, limit);
    }
    static std::string Showing() { return GameStart::Showing(); }
    static GameLevelProgress* Watcher() { return FindObjectOfType<GameLevelProgress>(); }
    static GameStart* Start() { return FindObjectOfType<GameStart>(); }
    static std::string TextOf(const std::string& object) {
        GameObject* o = GameObject::Find(object);
        Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The side panel's lives label, as drawn.
    static std::string LivesShown() {
        GameObject* o = GameObject::Find("Player Lifes");
        // This label is a TextMesh in the scene and not a ui Text, so TextOf would not find it.
        TextMesh* t = o ? o->GetComponent<TextMesh>() : nullptr;
        return t ? t->text : "<none>";
    }
    int Heard(const std::string& clip) const {
        int n = 0;
        // A match adds 1. The folder is part of the clip's name, so callers pass the bare name and
        // the whole string must agree.
        for (auto& s : sounds) n += s == "Sounds/" + clip;
        return n;
    }

    // A press and a release at the middle of the named control.
    void Click(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        // A failed assertion leaves only this helper. The calling test goes on, so its later
        // checks may fail as well.
        ASSERT_NE(o, nullptr) << name;
        Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        // Press and release get a frame each, so that both are seen as separate events. A click
        // therefore costs two frames, which counts in tests that measure time around it.
        Input::QueuePointer(centre, 0);
        Frames(1);
        Input::QueuePointer(centre, 2);
        Frames(1);
    }

    void Shot(const std::string& name) {
        // With no renderer this does nothing, so tests can ask for a picture anywhere.
        if (!renderer) return;
        fs::create_directories(shots);
        EXPECT_TRUE(renderer->Screenshot(fs::path(shots) / (name + ".png")));
    }

    // Into the level: its start screen and the two seconds, and a little play.
    void IntoLevel(int world, int level) {
        Play(world, level);
        // The start screen lasts two seconds; the third is slack before the wait counts as failed.
        SecondsUntilScreen("playing", 3);
        Seconds(1);
    }
    // As the enemies' deaths leave the counters.
    static void KillsOfTheLevel(int k1, int k2, int k3, int k4) {
        G::FirstAIDead = k1;
        G::SecondAIDead = k2;
        G::ThirdAIDead = k3;
        G::FourthAIDead = k4;
        // The four kinds are worth 100, 200, 300 and 400. Kills of 2, 0, 1 and 3 add 100 * (2 + 0
        // + 3 + 12) = 1700.
        G::score += 100 * (k1 + 2 * k2 + 3 * k3 + 4 * k4);
        // This is what wins the level. Calls with four zeros win it too, with nothing to tally.
        G::aiCount = 0;
    }
    // The last life lost: what the player's death handling does.
    static void LastLifeLost() {
        // Exactly 0 leaves room for the extra-life offer. A fallen base sets -1 instead, and then
        // no offer is made.
        G::playerLifes = 0;
        Watcher()->disableMenuPause();
        Watcher()->startGameOver();
    }
    // A rewarded video always ready; each one watched to the end or not as `watched` says.
    static void VideosReady(std::function<bool()> watched) {
        // The watcher belongs to the loaded scene, so this has to be called after IntoLevel, and
        // again after another load. The answer is given inside the call that shows the video, so
        // no frame passes while it "plays".
        GameLevelProgress* w = Watcher();
        w->rewardReady = [] { return true; };
        w->showReward = [watched](std::function<void(bool)> done) { done(watched()); };
    }
};

TEST_F(LevelFlow, TheStartScreenClosesAndOpensItsCurtainsAndTheLevelBeginsAfterTwoSeconds) {
    Play(1, 4);
    GameObject* scripts = GameObject::Find("Scripts");
    // Find passes over inactive objects. A null result means "not switched on yet", and the tests
    // below read hidden screens and panels the same way.
    EXPECT_EQ(scripts, nullptr) << "the gameplay objects wait inactive";
    Frames(1);
    EXPECT_EQ(Showing(), "levelStart");
    EXPECT_EQ(TextOf("Level Label"), "Level 4");
    Frames(1);
    EXPECT_EQ(Heard("jingle_level_start"), 1);
    GameObject* upper = Start()->Upper->gameObject();
    GameObject* bottom = Start()->Bottom->gameObject();
    // Growing for 0.8 s at 7 a second, holding for 0.4 s, shrinking for 0.8 s.
    struct Moment {
        double at;
        float sY;
    } moments[] = {{0.4, 2.8f}, {0.8, 5.6f}, {1.0, 5.6f}, {1.2, 5.6f}, {1.6, 2.8f}, {1.98, 0.0f}};
    // Two frames have run since the load, so the clock starts there and each step covers only the
    // difference to the next moment.
    double now = 2.0 / 60;
    for (const Moment& m : moments) {
        Seconds(m.at - now);
        now = m.at;
        // At 7 a second the height reaches 2.8 after 0.4 s and 5.6 after 0.8 s, and is back at 2.8
        // by 1.6 s. One frame moves it by about 0.12, so the tolerance allows a little over two
        // frames.
        EXPECT_NEAR(Start()->sY, m.sY, 0.3) << "at " << m.at << " s";
        EXPECT_FLOAT_EQ(upper->transform().localScale().x, 5.75f);
        EXPECT_FLOAT_EQ(upper->transform().localScale().y, Start()->sY);
        EXPECT_FLOAT_EQ(bottom->transform().localScale().y, Start()->sY);
        if (m.at == 1.0) Shot("level-start");
        EXPECT_EQ(Showing(), "levelStart") << m.at;
    }
    EXPECT_EQ(GameObject::Find("Scripts"), nullptr) << "not before two seconds";
    const double rest = SecondsUntilScreen("playing", 1);
    // The last moment checked was 1.98 s, so this puts the start of play at about two seconds.
    EXPECT_LT(rest, 0.1);
    Seconds(0.1);
    EXPECT_LE(Start()->sY, 0) << "shrinking stops at or just below 0";
    // The last step may carry the height below 0, but by no more than one step of 0.02 s at 7 a
    // second, which is 0.14.
    EXPECT_GT(Start()->sY, -7 * 0.02f);
    EXPECT_NE(GameObject::Find("Map"), nullptr) << "the level is built";
    EXPECT_EQ(GameObject::Find("Start Level"), nullptr);
    Seconds(1.5);
    Shot("playing");
}

// The pause and menu buttons wait for the level: a click in the first two seconds does nothing.
TEST_F(LevelFlow, ThePauseButtonIsLockedForTheFirstTwoSeconds) {
    Play(1, 1);
    Frames(2);
    auto* pause = Start()->pauseButton;
    auto* menu = Start()->menuButton;
    Seconds(1);
    EXPECT_FALSE(pause->interactable);
    EXPECT_FALSE(menu->interactable);
    Click("PauseButton");
    EXPECT_EQ(Time::timeScale(), 1.0f) << "no pause from a locked button";
    SecondsUntilScreen("playing", 2);
    EXPECT_TRUE(menu->interactable);
    EXPECT_TRUE(pause->interactable);
    Seconds(1.2);
    // The same click as the one that did nothing, so the earlier failure came from the lock and
    // not from missing the button.
    Click("PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the unlocked button pauses";
}

TEST_F(LevelFlow, WithoutALevelTheLoadShowsAChoiceAndNeverStartsTheLevel) {
    struct Case {
        bool world;
        const char* screen;
        std::vector<const char*> shown;
    } cases[] = {
        {false, "worldChoice", {"World Choice", "Menu Background"}},
        {true, "levelChoice", {"Level Choice", "Level Chooser", "Menu Background"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Fresh();
        G::WordSelected = c.world;
        // No world at all leads to the world choice; a world without a level leads to the level
        // choice. The level flag stays as Fresh left it in both cases.
        G::currWorld = c.world ? std::optional<std::string>("2") : std::nullopt;
        engine.LoadSceneNow("Game");
        Frames(1);
        EXPECT_EQ(Showing(), c.screen);
        for (const char* name : c.shown) EXPECT_NE(GameObject::Find(name), nullptr) << name;
        EXPECT_EQ(GameObject::Find("Start Level"), nullptr);
        EXPECT_TRUE(Start()->menuButton->interactable);
        EXPECT_FALSE(Start()->pauseButton->interactable);
        EXPECT_EQ(Start()->Fire->gameObject()->name, "Fire Button 1");
        EXPECT_FALSE(Start()->Fire->IsInteractable());
        EXPECT_FALSE(Start()->FireTILLENDOFTIMES->IsInteractable());
        // Longer than the two seconds a start screen takes, so a level started by mistake would
        // have appeared by now.
        Seconds(3);
        EXPECT_EQ(GameObject::Find("Scripts"), nullptr);
        EXPECT_EQ(Showing(), c.screen);
        Shot(c.screen);
    }
}

TEST_F(LevelFlow, ChoosingAWorldReloadsTheSceneIntoItsLevelChoice) {
    engine.LoadSceneNow("Game");
    Frames(1);
    ASSERT_EQ(Showing(), "worldChoice");
    // Held as a Ref because the reload destroys this component: a Ref then reads false, where a
    // plain pointer would dangle.
    Ref<GameStart> first = Start();
    Start()->OnPressSelectWord("3");
    Frames(1);
    EXPECT_FALSE(first) << "the scene was loaded again";
    EXPECT_EQ(G::currWorld, "3");
    EXPECT_TRUE(G::WordSelected);
    // The frame before carried out the load; this one lets the new scene pick its screen.
    Frames(1);
    EXPECT_EQ(Showing(), "levelChoice");
}

// Every enemy of the level destroyed: the sweep, the tally, the stored keys and the next level's
// start screen from a fresh load.
// The boat and the pistol belong to one game: they outlast a level's load and end where a game ends
// (a lost game) or begins (the world choice).
TEST_F(LevelFlow, TheCarriedBoatAndPistolLastFromLevelToLevelAndEndWithTheGame) {
    auto carried = [] { return Settings::GetInt(keys::kKorablik) == 1 && Settings::GetInt(keys::kPistolet) == 1; };
    auto carry = [] {
        Settings::SetInt(keys::kKorablik, 1);
        Settings::SetInt(keys::kPistolet, 1);
    };
    // Stored before the first load, so that load has to keep them too.
    carry();
    IntoLevel(1, 1);
    EXPECT_TRUE(carried());
    // Both buttons belong to the first scene, so they may be read on the loading screen but not
    // after the reload.
    Button* menu = GameObject::Find("MenuButton")->GetComponent<Button>();
    Button* pause = GameObject::Find("PauseButton")->GetComponent<Button>();
    KillsOfTheLevel(1, 0, 0, 0);
    SecondsUntilScreen("loading", 10);
    Frames(1);
    EXPECT_FALSE(menu->interactable) << "locked while loading";
    EXPECT_FALSE(pause->interactable);
    SecondsUntilScreen("playing", 5);
    EXPECT_EQ(G::currLevel, 2);
    EXPECT_TRUE(carried()) << "the next level keeps them";

    // The base falls with the tank still alive and carrying both.
    G::playerLifes = -1;
    Watcher()->startGameOver();
    Watcher()->disableMenuPause();
    SecondsUntilScreen("gameOver", 15);
    Frames(1);
    EXPECT_EQ(Settings::GetInt(keys::kKorablik), 0);
    EXPECT_EQ(Settings::GetInt(keys::kPistolet), 0);

    Fresh();
    carry();
    // With neither a world nor a level chosen, the load opens the world choice, which is where a
    // new game drops what was carried.
    G::WordSelected = false;
    G::LevelSelected = false;
    engine.LoadSceneNow("Game");
    Frames(2);
    EXPECT_EQ(Showing(), "worldChoice");
    EXPECT_FALSE(carried()) << "a new game";
}

TEST_F(LevelFlow, AWonLevelTalliesStoresTheKeysAndOpensTheNextLevel) {
    IntoLevel(2, 7);
    KillsOfTheLevel(2, 0, 1, 3);
    // Taken after the kills were added, since this is the total that the score screen shows and
    // the next level inherits.
    const int32_t score = G::score;
    EXPECT_NEAR(SecondsUntilScreen("score"), 2.0, 0.05);
    EXPECT_TRUE(Map::allObject.empty()) << "swept";
    Frames(1);
    EXPECT_EQ(GameObject::Find("Side Panel"), nullptr);
    EXPECT_EQ(TextOf("All Score"), std::to_string(score));
    EXPECT_EQ(TextOf("Hi Score"), "20000");
    // One tick per counter value: D + 1 a kind, then the total's.
    const double tallied = SecondsUntil([&] { return Heard("score_tick") == 3 + 1 + 2 + 4 + 1; }, 10);
    // Kills of 2, 0, 1 and 3 tick 3, 1, 2 and 4 times, and the total once, 11 in all. That fits
    // one second before the first tick and ten gaps of 0.2 s, so 3 seconds.
    EXPECT_NEAR(tallied, 1.0 + 0.2 * 10, 0.05);
    Shot("score-won");
    struct Row {
        const char* name;
        const char* count;
        const char* points;
    } rows[] = {{"Kind 1", "2", "200"}, {"Kind 2", "0", "0"}, {"Kind 3", "1", "300"}, {"Kind 4", "3", "1200"}};
    for (const Row& r : rows) {
        EXPECT_EQ(TextOf(r.name), r.count) << r.name;
        GameObject* row = GameObject::Find(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        // Every row has a child called "Points", so a search by name could not tell them apart. It
        // is reached by its place in the row, and the name check catches a changed layout.
        GameObject* points = row->transform().GetChild(0)->GetChild(2)->gameObject();
        ASSERT_EQ(points->name, "Points");
        EXPECT_EQ(points->GetComponent<Text>()->text, r.points) << r.name;
    }
    EXPECT_EQ(TextOf("All AI Dead"), "6");
    EXPECT_EQ(Settings::GetInt("72"), 1) << "level 7 of world 2 is won";
    EXPECT_EQ(Settings::GetInt(keys::kPassedLevelsInt), 1);
    EXPECT_EQ(G::passedLevels, 1);
    EXPECT_EQ(G::aiCount, 20);
    EXPECT_EQ(G::currLevel, 7) << "raised after five seconds";
    Ref<GameStart> before = Start();
    Seconds(5);
    EXPECT_EQ(G::currLevel, 8);
    EXPECT_EQ(Showing(), "loading");
    Shot("loading");
    SecondsUntil([&] { return !before; }, 2);
    Frames(1);
    EXPECT_EQ(Showing(), "levelStart");
    EXPECT_EQ(TextOf("Level Label"), "Level 8");
    EXPECT_EQ(G::score, score) << "the score carries over";
    EXPECT_NEAR(SecondsUntilScreen("playing"), 2.0, 0.05);
    Frames(1);
    // The list is static, so a load that added to it without emptying it first would leave 40.
    EXPECT_EQ(InterfaceAI::InterfaceAIList.size(), 20u) << "a fresh side panel";
}

// Levels 1 to 3 in a row, each from its own load of the scene: lives, tank and score carry over.
TEST_F(LevelFlow, ThreeLevelsInARow) {
    IntoLevel(1, 1);
    // Lives and tank level are moved off their fresh 3 and 1, so a reset between levels would show
    // at the end.
    G::playerLifes = 2;
    G::playerTankLevel = 2;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(G::currLevel, level);
        EXPECT_EQ(InterfaceAI::InterfaceAIList.size(), 20u);
        KillsOfTheLevel(level, 1, 0, 0);
        Ref<GameStart> before = Start();
        SecondsUntil([&] { return !before; }, 15);
        Frames(1);
        EXPECT_EQ(Showing(), "levelStart");
        EXPECT_EQ(TextOf("Level Label"), "Level " + std::to_string(level + 1));
        EXPECT_EQ(Settings::GetInt(std::to_string(level) + "1"), 1);
        EXPECT_EQ(Settings::GetInt(keys::kPassedLevelsInt), level);
        SecondsUntilScreen("playing", 3);
        Frames(1);
    }
    // The first kind is killed once, twice and three times for 600 points, and the second kind
    // once a level for another 600.
    EXPECT_EQ(G::score, 100 * (1 + 2 + 3) + 3 * 200);
    EXPECT_EQ(G::playerLifes, 2);
    EXPECT_EQ(G::playerTankLevel, 2);
    EXPECT_EQ(G::currLevel, 4);
}

TEST_F(LevelFlow, WinningALevelWonBeforeCountsItOnceButWritesTheKeysAgain) {
    struct Case {
        // A level already won leaves the count at 5. The count also stops at 175: from 174 a new
        // win still raises it, from 175 it no longer does, though the level's key is written.
        bool wonBefore;
        int32_t passed, expected;
    } cases[] = {{false, 0, 1}, {true, 5, 5}, {false, 174, 175}, {false, 175, 175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passed) + (c.wonBefore ? " won before" : ""));
        Fresh();
        if (c.wonBefore) Settings::SetInt("31", 1);
        G::passedLevels = c.passed;
        // Has to come before the load, or the stored count could replace the one this case has
        // just set.
        AsLoaded();
        IntoLevel(1, 3);
        KillsOfTheLevel(0, 0, 0, 0);
        SecondsUntilScreen("score");
        // The test sets only the count in memory. Waiting for the stored one shows that the keys
        // are written even for a level won before.
        SecondsUntil([&] { return Settings::HasKey("31") && Settings::GetInt(keys::kPassedLevelsInt) == c.expected; },
                     5);
        EXPECT_EQ(G::passedLevels, c.expected);
        EXPECT_EQ(G::passedLevelsPrefs, c.expected);
        EXPECT_EQ(Settings::GetInt("31"), 1);
        EXPECT_EQ(Heard("score_tick"), 5) << "four rows of 0, one tick each, and the total";
    }
}

// The world's last level: with a record it goes to the game-over screen, which stores it; without
// one, to the level choice with lives and tank kept.
TEST_F(LevelFlow, WinningTheLastLevelOfAWorld) {
    struct Case {
        // Only the first case beats both the floor of 20000 and the stored record. The others
        // equal the floor, equal the record, or lie below both.
        int32_t score, record;
        bool newRecord;
    } cases[] = {{25000, 0, true}, {20000, 0, false}, {30000, 30000, false}, {15000, 21000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Fresh();
        G::gameHiScore = c.record;
        AsLoaded();
        IntoLevel(4, 35);
        G::score = c.score;
        G::playerLifes = 2;
        G::playerTankLevel = 3;
        KillsOfTheLevel(0, 0, 0, 0);
        G::score = c.score;
        Ref<GameStart> before = Start();
        if (c.newRecord) {
            SecondsUntilScreen("gameOver", 15);
            EXPECT_EQ(G::playerLifes, 3) << "the stats are cleared";
            // The number is raised past the last level all the same. No level 36 is loaded,
            // because with no level selected the next load opens the level choice.
            EXPECT_EQ(G::currLevel, 36);
            SecondsUntilScreen("hiScore", 6);
            EXPECT_EQ(Settings::GetInt(keys::kHiScore), c.score);
            EXPECT_EQ(G::HiScore, c.score);
        } else {
            SecondsUntilScreen("loading", 15);
            // The key must be absent: a stored 0 would also mean that something had been written.
            EXPECT_FALSE(Settings::HasKey(keys::kHiScore));
            EXPECT_EQ(G::playerLifes, 2) << "kept until the next chosen level";
            EXPECT_EQ(G::playerTankLevel, 3);
        }
        EXPECT_FALSE(G::LevelSelected);
        EXPECT_FALSE(G::gameOverState);
        EXPECT_EQ(Settings::GetInt("354"), 1);
        SecondsUntil([&] { return !before; }, 6);
        Frames(1);
        EXPECT_EQ(Showing(), "levelChoice");
        EXPECT_EQ(G::currWorld, "4");
    }
}

// The last life lost, no video: the caption rises, the score screen, the game-over caption in
// blocks, and back to the level choice of the same world.
TEST_F(LevelFlow, ALostGameEndsInTheGameOverCaptionAndTheLevelChoice) {
    IntoLevel(1, 2);
    G::score = 1200;
    // Set directly and not through KillsOfTheLevel, which would bring aiCount to 0 and win the
    // level.
    G::FirstAIDead = 4;
    G::FourthAIDead = 2;
    GameObject* caption = GameObject::Find("Game Over Sprite");
    const Vec3 from = caption->transform().position();
    const Vec3 end = caption->GetComponent<GameOverSprite>()->EndPos;
    EXPECT_FLOAT_EQ(end.y, from.y + 748);
    LastLifeLost();
    Frames(1);
    EXPECT_EQ(G::playerLifes, -1);
    // "0" marks a lost game, while lastWorld keeps the real one, so that the level choice can
    // return to the same world.
    EXPECT_EQ(G::currWorld, "0");
    EXPECT_EQ(G::lastWorld, "1");
    Seconds(1);
    // One frame and then 60 have run since the loss, so the caption has risen for 61 frames, about
    // 260 units. The tolerance of 3 is less than the 4.3 units of a single frame.
    EXPECT_NEAR(caption->transform().position().y - from.y, 256 * (1 + 1.0 / 60), 3) << "256 units a second";
    Seconds(1.5);
    Shot("rising-caption");
    EXPECT_EQ(Showing(), "playing");
    // The climb of 748 units takes about 2.9 s and the score screen comes about 3 s after the
    // loss, so the caption has arrived by then.
    EXPECT_NEAR(SecondsUntilScreen("score"), 0.5, 0.05);
    EXPECT_GE(caption->transform().position().y, end.y);
    EXPECT_LT(caption->transform().position().y, end.y + 256.0 / 60 + 0.01) << "stops at the first frame past";
    EXPECT_EQ(GameObject::Find("Game Over Sprite"), nullptr);
    // Kills of 4, 0, 0 and 2 tick 5, 1, 1 and 3 times, and the total once.
    SecondsUntil([&] { return Heard("score_tick") == 5 + 1 + 1 + 3 + 1; }, 5);
    EXPECT_EQ(TextOf("All AI Dead"), "6");
    EXPECT_EQ(G::playerLifes, 3) << "cleared before the game-over screen";
    EXPECT_NEAR(SecondsUntilScreen("gameOver"), 5.0, 0.05);
    Frames(2);
    EXPECT_EQ(Heard("jingle_game_over"), 1);
    EXPECT_EQ(G::score, 0);
    // The record's score is already cleared, so the finished game's score is kept here for the
    // screens that still show it.
    EXPECT_EQ(StartMenuRecord::currScore, 1200);
    // A block for every lettered cell of the caption picture, two cells in from the left.
    Loader captions;
    captions.blocks = CaptionCatalogue();
    Grid picture = captions.GetLevelMap(kGameOverCaption);
    // Sets, because the order of the blocks does not matter, and multisets, because a block placed
    // twice must still show. The cell in row 2, column 3 belongs at x = 96 + 64 = 160 and y = 64.
    // Multiples of 32 are exact in a float, so comparing them directly works.
    std::multiset<std::pair<float, float>> expected, placed;
    for (int i = 0; i < picture.rows(); ++i)
        for (int j = 0; j < picture.columns(); ++j)
            if (picture.At(i, j) == block::kBrick || picture.At(i, j) == block::kSteel)
                expected.insert({32.0f * j + 64, 32.0f * i});
    for (auto& block : Start()->GameOverScreen->GetComponent<GameOver>()->GameOverLoader)
        placed.insert({block->transform().position().x, block->transform().position().y});
    // Guards the next check: if the picture failed to load, two empty sets would compare equal.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(placed, expected);
    Shot("game-over");
    Ref<GameStart> before = Start();
    EXPECT_NEAR(SecondsUntilScreen("loading"), 3.0, 0.05);
    EXPECT_FALSE(G::gameOverState);
    EXPECT_NEAR(SecondsUntil([&] { return !before; }), 1.5, 0.05);
    Frames(1);
    EXPECT_EQ(Showing(), "levelChoice");
    EXPECT_EQ(Settings::HasKey(keys::kHiScore), false);
    // World still chosen and level not: this pair is what makes the reload open the level choice.
    EXPECT_FALSE(G::LevelSelected);
    EXPECT_TRUE(G::WordSelected);
}

TEST_F(LevelFlow, ANewRecordGoesThroughTheHighScoreScreen) {
    // At 1.5 the high-score caption is not shifted, which the check on its leftmost block relies
    // on.
    StartMenuRecord::SetAspect(1.5f);
    IntoLevel(1, 9);
    G::score = 31400;
    LastLifeLost();
    SecondsUntilScreen("gameOver", 15);
    Frames(2);
    // The record is stored by the time the game-over screen is up, so it does not depend on
    // reaching the high-score screen.
    EXPECT_EQ(Settings::GetInt(keys::kHiScore), 31400);
    EXPECT_EQ(G::gameHiScore, 31400);
    EXPECT_EQ(G::HiScore, 31400);
    EXPECT_NEAR(SecondsUntilScreen("hiScore"), 5.0, 0.05);
    Frames(1);
    // The game-over caption's blocks have to be gone, or they would stand among the letters of the
    // high-score caption.
    EXPECT_EQ(Start()->GameOverScreen->GetComponent<GameOver>()->GameOverLoader.size(), 0u);
    EXPECT_EQ(Heard("jingle_new_record"), 1);
    EXPECT_EQ(TextOf("High Score Screen"), "31400");
    auto& blocks = Start()->HighScore->GetComponent<HiScore>()->GameOverLoader;
    ASSERT_FALSE(blocks.empty());
    // Starts above any position on the screen, so the first block always replaces it.
    float left = 1e9f;
    for (auto& b : blocks) left = std::min(left, b->transform().position().x);
    EXPECT_FLOAT_EQ(left, 32) << "the caption's leftmost letters stand in column 1, unshifted at 1.5";
    Shot("high-score");
    Ref<GameStart> before = Start();
    SecondsUntil([&] { return !before; }, 6);
    Frames(1);
    EXPECT_EQ(Showing(), "levelChoice");
    EXPECT_EQ(G::score, 0);
    EXPECT_EQ(StartMenuRecord::currScore, 31400);
    // The next game's score screen shows the new record.
    G::LevelSelected = true;
    G::currWorld = "1";
    engine.LoadScene("Game");
    Frames(1);
    IntoLevel(1, 1);
    KillsOfTheLevel(0, 0, 0, 0);
    SecondsUntilScreen("score");
    Frames(1);
    EXPECT_EQ(TextOf("Hi Score"), "31400");
}

// 20000 and the stored record itself are no record: no high-score screen, nothing stored.
TEST_F(LevelFlow, ALostGameWithoutARecordStoresNothing) {
    struct Case {
        int32_t score, record;
    } cases[] = {{20000, 0}, {25000, 25000}, {19000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Fresh();
        G::gameHiScore = c.record;
        AsLoaded();
        IntoLevel(1, 1);
        G::score = c.score;
        LastLifeLost();
        SecondsUntilScreen("gameOver", 15);
        SecondsUntilScreen("loading", 4);
        EXPECT_FALSE(Settings::HasKey(keys::kHiScore));
        EXPECT_EQ(G::gameHiScore, c.record);
        // HiScore is a separate field from gameHiScore and keeps its fresh value here, even in the
        // case with 25000 stored.
        EXPECT_EQ(G::HiScore, 20000);
        EXPECT_EQ(Heard("jingle_new_record"), 0);
        EXPECT_EQ(StartMenuRecord::currScore, c.score);
    }
}

TEST_F(LevelFlow, TheHighScoreCaptionShiftsWithTheAspectRatio) {
    struct Case {
        float aspect, shift;
    } cases[] = {{1.5f, 0},    {1.46f, 0},  {1.54f, 0}, {1.78f, -16}, {1.71f, -16},
                 {1.84f, -16}, {1.33f, 50}, {2.0f, 50}, {1.45f, 50},  {1.85f, 50}};
    // Two bands have their own shift: 1.46 to 1.54 gives 0 and 1.71 to 1.84 gives -16. Values just
    // outside, such as 1.45 and 1.85, fall to the general 50.
    for (const Case& c : cases) EXPECT_EQ(HiScore::Shift(c.aspect), c.shift) << c.aspect;
    // On the screen: the leftmost letters stand in column 1 of the picture.
    for (const Case& c : {cases[3], cases[6]}) {
        Fresh();
        StartMenuRecord::SetAspect(c.aspect);
        engine.LoadSceneNow("Game");
        Frames(1);
        // The screen is switched on by hand, without a game before it, so the score it reads has
        // to be put in place first.
        StartMenuRecord::currScore = 22000;
        Start()->HighScore->SetActive(true);
        Frames(2);
        float left = 1e9f;
        for (auto& b : Start()->HighScore->GetComponent<HiScore>()->GameOverLoader)
            left = std::min(left, b->transform().position().x);
        // Column 1 starts at 32, so the leftmost block stands at 16 for 1.78 and at 82 for 1.33.
        EXPECT_FLOAT_EQ(left, 32 + c.shift) << c.aspect;
        EXPECT_EQ(TextOf("High Score Screen"), "22000");
    }
}

// Three extra lives for videos in one load of the scene; the fourth loss is the end.
TEST_F(LevelFlow, TheOfferComesWithAVideoReadyThreeTimesALoad) {
    IntoLevel(1, 1);
    VideosReady([] { return true; });
    for (int offer = 1; offer <= 3; ++offer) {
        SCOPED_TRACE(offer);
        LastLifeLost();
        Frames(1);
        ASSERT_EQ(Showing(), "offer");
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(AudioListener::volume(), 0.0f);
        EXPECT_FALSE(G::adsPermission);
        // The side panel under the offer says what the offer is about, though time stands still.
        EXPECT_EQ(LivesShown(), "0");
        if (offer == 1) Shot("offer");
        // Frames still run while the time scale is 0, which is how the click gets through to a
        // stopped game.
        Click("AdsYesButton");
        EXPECT_EQ(Showing(), "playing");
        EXPECT_EQ(G::playerLifes, 1);
        EXPECT_EQ(LivesShown(), "1") << "still frozen until the pause button";
        // The three videos leave 2, 1 and then 0 offers.
        EXPECT_EQ(G::adsCount, 3 - offer);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        // The watched video leaves the level running, with no pause to get out of.
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(GameObject::Find("Pause Picture"), nullptr) << "no pause sign";
        Seconds(1);
        EXPECT_FALSE(G::gameOverState);
    }
    LastLifeLost();
    Frames(2);
    EXPECT_EQ(Showing(), "playing") << "no fourth offer";
    EXPECT_EQ(G::playerLifes, -1);
    // The third video left 0; the final loss renews the offers for the next game.
    EXPECT_EQ(G::adsCount, 3);
    EXPECT_TRUE(G::gameOverState);
}

TEST_F(LevelFlow, AnOfferDeclinedOrAVideoNotWatchedLosesTheGame) {
    // Saying no and breaking off the video have to end alike, so both go through the same checks.
    struct Case {
        const char* button;
        bool watched;
    } cases[] = {{"AdsNoButton", true}, {"AdsYesButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fresh();
        IntoLevel(3, 5);
        VideosReady([w = c.watched] { return w; });
        LastLifeLost();
        Frames(1);
        ASSERT_EQ(Showing(), "offer");
        Click(c.button);
        Frames(1);  // the loss comes one frame after the answer
        EXPECT_EQ(G::adsCount, 3);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        EXPECT_EQ(G::playerLifes, -1);
        EXPECT_EQ(G::currWorld, "0");
        EXPECT_EQ(G::lastWorld, "3");
        EXPECT_NEAR(SecondsUntilScreen("score"), 3.0, 0.05);
    }
}

// Sound turned off in the menu stays off whatever the answer to the offer; left on, it comes back.
TEST_F(LevelFlow, TheOfferGivesTheSoundBackOnlyWhereThePlayerLeftItOn) {
    struct Case {
        const char* button;
        bool watched;
        bool turnedOff;
    } cases[] = {{"AdsNoButton", true, true},
                 {"AdsYesButton", false, true},
                 {"AdsYesButton", true, true},
                 {"AdsNoButton", true, false},
                 {"AdsYesButton", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.watched ? " watched" : " not watched") +
                     (c.turnedOff ? ", sound off" : ", sound on"));
        // SetUp has already prepared the first case, so only the later ones need a fresh game.
        if (&c != cases) Fresh();
        IntoLevel(1, 2);
        if (c.turnedOff) {
            // The sound switch is inside the menu, so it is opened, the switch pressed and the
            // menu closed. The last click, on the pause button, is there to have time running
            // again before the life is lost.
            Click("MenuButton");
            Click("Sound");
            Click("MenuButton");
            Click("PauseButton");
            ASSERT_EQ(Settings::GetString(keys::kSound), "00");
            ASSERT_EQ(AudioListener::volume(), 0.0f);
            ASSERT_EQ(Time::timeScale(), 1.0f);
        }
        VideosReady([w = c.watched] { return w; });
        LastLifeLost();
        Frames(1);
        ASSERT_EQ(Showing(), "offer");
        Click(c.button);
        Frames(1);
        EXPECT_EQ(AudioListener::volume(), c.turnedOff ? 0.0f : 1.0f);
    }
}

TEST_F(LevelFlow, DecliningSetsTheOffersToMinusOneForOneFrame) {
    IntoLevel(1, 1);
    VideosReady([] { return true; });
    LastLifeLost();
    Frames(1);
    // Called directly and not through Click, which runs two frames: the -1 lasts only until the
    // next one and would be gone before it could be read.
    Watcher()->adsNo();
    EXPECT_EQ(G::adsCount, -1);
    EXPECT_EQ(Showing(), "playing");
    Frames(1);
    // The next frame takes the -1 as the answer, loses the game and renews the offers.
    EXPECT_EQ(G::adsCount, 3);
}

TEST_F(LevelFlow, ADestroyedBaseNeverOffers) {
    IntoLevel(1, 1);
    VideosReady([] { return true; });
    G::playerLifes = -1;  // the base sets it before reporting
    Watcher()->startGameOver();
    Frames(1);
    // A video is ready, so only the -1 lives can be what holds the offer back.
    EXPECT_NE(Showing(), "offer");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(G::currWorld, "0");
    SecondsUntilScreen("score", 4);
}

// The clear routine already started: the loss neither changes the world nor starts its own end,
// and the score screen goes on to the game-over screen.
TEST_F(LevelFlow, ALossReportedAfterTheClearLeavesTheWorldAlone) {
    IntoLevel(2, 3);
    KillsOfTheLevel(1, 0, 0, 0);
    // Gives the clear time to start before the loss is reported. In the other order this would be
    // a lost game, with currWorld at "0".
    Frames(2);
    LastLifeLost();
    Frames(2);
    EXPECT_EQ(G::currWorld, "2");
    EXPECT_EQ(G::playerLifes, -1);
    // The clear takes its usual two seconds from the last kill, and four frames of them have
    // already run.
    EXPECT_NEAR(SecondsUntilScreen("score"), 2.0 - 4.0 / 60, 0.05);
    SecondsUntilScreen("gameOver", 10);
    EXPECT_FALSE(Settings::HasKey("32")) << "a lost level is no won level";
}

TEST_F(LevelFlow, TheEnemyIconsVanishFromTheBottomRowUpRightBeforeLeft) {
    IntoLevel(1, 1);
    ASSERT_EQ(InterfaceAI::InterfaceAIList.size(), 20u);
    // Waits for the game's own spawns. More than three may have come by then, so the checks use
    // the actual count.
    SecondsUntil([] { return G::AIalreadySpawned >= 3; }, 20);
    std::vector<std::pair<float, float>> hidden;  // (y, -x): sorted gives bottom first, right first
    for (auto& icon : InterfaceAI::InterfaceAIList)
        if (!icon->activeSelf()) hidden.push_back({icon->transform().position().y, -icon->transform().position().x});
    // Hidden icons are switched off but stay in the list, so one icon is expected to be off for
    // each enemy spawned.
    ASSERT_EQ(static_cast<int>(hidden.size()), G::AIalreadySpawned);
    std::vector<std::pair<float, float>> all;
    for (auto& icon : InterfaceAI::InterfaceAIList)
        all.push_back({icon->transform().position().y, -icon->transform().position().x});
    std::sort(all.begin(), all.end());
    std::sort(hidden.begin(), hidden.end());
    // Keeps as many from the front of the full order as are hidden. With three spawned, these are
    // the right and left icons of the bottom row and the right one of the row above.
    all.resize(hidden.size());
    EXPECT_EQ(hidden, all);
}

}  // namespace
}  // namespace mirello
