#include <gtest/gtest.h>

#include "GameHarness.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Button.hpp"

namespace mirello {
using testing::GameTest;

class LevelLifecycle : public GameTest {
protected:
    GameLevelProgress* progress = nullptr;
    GameObject* score = nullptr;
    GameObject* controls = nullptr;
    Button* menu = nullptr;
    Button* pause = nullptr;
    Ref<GameObject> block, icon;

    void SetUp() override {
        GameTest::SetUp();
        score = GameObject::Create("Score Screen");
        score->SetActive(false);
        controls = GameObject::Create("Controls");
        menu = GameObject::Create("Menu")->AddComponent<Button>();
        pause = GameObject::Create("Pause")->AddComponent<Button>();
        progress = GameObject::Create("Level Progress")->AddComponent<GameLevelProgress>();
        progress->ScreenScore = score;
        progress->PlayController = controls;
        progress->menuBtn = menu;
        progress->pauseBtn = pause;
        block = GameObject::Create("brick");
        Map::allObject.emplace_back(block.get());
        icon = GameObject::Create("icon");
        InterfaceAI::InterfaceAIList.emplace_back(icon.get());
        GameLevelProgress::currWorld = "3";
        GameLevelProgress::adsCount = 0;
        Frames(1);
    }
};

TEST_F(LevelLifecycle, TheLastEnemyClearsTheLevelAndTwoSecondsLaterTheScoreScreenComes) {
    EXPECT_EQ(GameLevelProgress::adsCount, 3) << "a scene start gives the extra-life offers back";
    Frames(30);
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    GameLevelProgress::aiCount = 0;
    Frames(2);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_FALSE(menu->interactable);
    EXPECT_FALSE(pause->interactable);
    Frames(110);
    EXPECT_TRUE(block) << "the sweep waits two seconds";
    EXPECT_FALSE(score->activeSelf());
    Frames(10);
    EXPECT_FALSE(block);
    EXPECT_FALSE(icon);
    EXPECT_TRUE(Map::allObject.empty());
    EXPECT_TRUE(InterfaceAI::InterfaceAIList.empty());
    EXPECT_TRUE(score->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
}

TEST_F(LevelLifecycle, ALostGameWithoutAVideoEndsOneFrameLaterAndSweepsAfterThree) {
    GameLevelProgress::playerLifes = 0;
    progress->startGameOver();
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    Frames(1);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3);
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
    EXPECT_EQ(GameLevelProgress::lastWorld, "3");
    EXPECT_FALSE(PlayerController::permissionActions);
    Frames(170);
    EXPECT_TRUE(block);
    Frames(12);
    EXPECT_FALSE(block);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, ALossAfterTheClearLeavesTheWorldAlone) {
    GameLevelProgress::aiCount = 0;
    Frames(2);
    progress->startGameOver();
    Frames(2);
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    Frames(120);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, DecliningTheOfferLosesTheGame) {
    progress->adsNo();
    EXPECT_EQ(GameLevelProgress::adsCount, -1);
    EXPECT_TRUE(menu->interactable);
    Frames(1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3) << "set back for the next game";
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
}

}  // namespace mirello
