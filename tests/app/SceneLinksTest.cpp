#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "RunHarness.hpp"
#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/OwnLevel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/EventSystem.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"

namespace mirello {
namespace {

// Two links: one the component cannot do without, one a scene may leave empty.
struct LinkedProbeLinks {
    GameObject* needed = nullptr;
    // May be empty: nothing uses it.
    GameObject* spare = nullptr;

    void Require(LinkCheck& check) const { check("needed", needed); }
};
class LinkedProbe : public Linked<Component, LinkedProbeLinks> {};

class SceneLinks : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Screen::Set(1280, 720);
        Input::Reset();
        EventSystem::Reset();
        RegisterScenes(engine);
    }
    void TearDown() override {
        Input::Reset();
        EventSystem::Reset();
        GameTest::TearDown();
    }
    static std::vector<std::string> EmptyLinkLines(const LogCapture& log) {
        std::vector<std::string> lines;
        for (auto& line : log.lines())
            if (line.level == LogLevel::Error && line.text.find("required link") != std::string::npos)
                lines.push_back(line.text);
        return lines;
    }
};

// A required link left empty is one error naming the component, its object and the link; an
// optional one is none, and a filled one is none.
TEST_F(SceneLinks, ABuildNamesEachRequiredLinkLeftEmpty) {
    engine.RegisterScene("Probe", [] {
        GameObject::Create("Left Empty")->AddComponent<LinkedProbe>();
        GameObject* filled = GameObject::Create("Filled");
        filled->AddComponent<LinkedProbe>()->Wire({.needed = filled});
    });
    LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow("Probe"));
    EXPECT_EQ(EmptyLinkLines(log),
              std::vector<std::string>{"LinkedProbe on \"Left Empty\": required link needed is empty"});
}

// Every registered scene, and the game scene in each screen a load of it opens on, built the way
// the game reaches it: no required link is left empty.
TEST_F(SceneLinks, EveryRegisteredSceneWiresEveryRequiredLink) {
    struct Case {
        const char* name;
        const char* scene;
        std::function<void()> before;
    } cases[] = {
        {"consent", "Consent", [] {}},
        {"splash", "Splash", [] {}},
        {"world choice", "Game", [] {}},
        {"level choice", "Game",
         [] {
             GameLevelProgress::currWorld = "2";
             GameLevelProgress::WordSelected = true;
         }},
        {"level start", "Game", [] { SetPlaytest(1, 1); }},
        {"after a lost game", "Game",
         [] {
             GameLevelProgress::currWorld = "0";
             GameLevelProgress::lastWorld = "1";
         }},
        {"own level", "Game", [] { OwnLevel::Play("Probe", LevelGrid(26, std::vector<int32_t>(26, 0)), {}); }},
        {"showcase", "Showcase", [] {}},
        {"ads test", "TestAPI", [] {}},
        {"construction", "Construction", [] {}},
    };
    std::set<std::string> covered;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.before();
        LogCapture log;
        ASSERT_TRUE(OpenFirstScene(engine, c.scene));
        Frames(1);
        EXPECT_EQ(EmptyLinkLines(log), std::vector<std::string>{});
        covered.insert(c.scene);
    }
    for (const std::string& scene : engine.sceneNames()) EXPECT_TRUE(covered.count(scene)) << scene << " is not built";
}

// The real game, every way a player gets into its scenes: the first start through consent into the
// game, a later start through the splash, the world choice into the level editor, a level played to
// its score screen and the next load, the art review and the ads test screen. Every scene build
// and every copy made during play leaves no required link empty.
class SceneLinksRun : public ::testing::ExeRun {};

TEST_F(SceneLinksRun, EveryWayIntoTheScenesWiresEveryRequiredLink) {
    Write("accept.txt", "at 1 press AcceptButton\n");
    Write("editor.txt", "at 1 press Construction\nat 2.5 key down Escape\nat 2.6 key up Escape\n");
    Write("level.txt", "at 3 key down Space\nat 3.1 key up Space\nat 4 set GameLevelProgress.aiCount 0\n");
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"first start", "--seed 1 --run-for 4 --script '" + (dir / "accept.txt").string() + "'"},
        {"later start", "--seed 1 --run-for 3 --ads no-fill"},
        {"level editor", "--seed 1 --menu --run-for 4 --script '" + (dir / "editor.txt").string() + "'"},
        {"a level to its end",
         "--seed 1 --world 2 --level 7 --run-for 16 --script '" + (dir / "level.txt").string() + "'"},
        {"showcase", "--seed 1 --showcase --run-for 1"},
        {"ads test", "--seed 1 --test-ads --run-for 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LinesWith(r.err, "required link"), 0) << r.err;
    }
}

}  // namespace
}  // namespace mirello
