#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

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

    void Require(LinkCheck& check) const {
        check("needed", needed);
    }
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

}  // namespace
}  // namespace mirello
