/*
 * Drives a GameLevelProgress component to the end of a level, by a clear, by a loss and by a
 * declined offer, and checks what is left afterwards. The fixture wires it to its own screens and
 * buttons and puts one object in each of two static lists. A test then sets a static such as
 * aiCount or calls a method on the component, steps frames and reads the same statics back. Timing
 * is counted in frames at sixty to the second, so each delay is checked once shortly before it
 * ends and once shortly after.
 */
#include <gtest/gtest.h>

#include "GameHarness.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/Tags.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
using testing::GameTest;

class LevelLifecycle : public GameTest {
protected:
    GameLevelProgress* progress = nullptr;
    GameObject* score = nullptr;
    GameObject* controls = nullptr;
    Button* menu = nullptr;
    Button* pause = nullptr;
    // These are Refs because the sweep destroys both objects: a Ref then reads as false, where a
    // raw pointer would dangle.
    Ref<GameObject> block, icon;

    void SetUp() override {
        GameTest::SetUp();
        score = GameObject::Create("Score Screen");
        // Starts hidden, so that finding it active later shows that the end of the level turned it
        // on.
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
        // Zero here lets the first test see the count come back as 3 from the component's own
        // start.
        GameLevelProgress::adsCount = 0;
        // The component starts in this frame, with its fields and both lists already filled.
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
    // With the 2 frames above this makes 112, short of the 120 in two seconds; the next 10 bring
    // it to 122.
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
    // The call only asks for the end: the flag is still down here and goes up in the next frame.
    EXPECT_FALSE(GameLevelProgress::gameOverState);
    Frames(1);
    EXPECT_TRUE(GameLevelProgress::gameOverState);
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3);
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
    EXPECT_EQ(GameLevelProgress::lastWorld, "3");
    EXPECT_FALSE(PlayerController::permissionActions);
    // 171 frames after the call, under the 180 of three seconds; the 12 below make 183.
    Frames(170);
    EXPECT_TRUE(block);
    Frames(12);
    EXPECT_FALSE(block);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, ALossAfterTheClearLeavesTheWorldAlone) {
    GameLevelProgress::aiCount = 0;
    Frames(2);
    // The level is already cleared, so this loss still costs the lives but no longer resets
    // currWorld to "0".
    progress->startGameOver();
    Frames(2);
    EXPECT_EQ(GameLevelProgress::currWorld, "3");
    EXPECT_EQ(GameLevelProgress::playerLifes, -1);
    // 124 frames after the clear but only 122 after the loss, so the screen comes on the clear's
    // two seconds and not on the loss's three.
    Frames(120);
    EXPECT_TRUE(score->activeSelf());
}

TEST_F(LevelLifecycle, DecliningTheOfferLosesTheGame) {
    progress->adsNo();
    EXPECT_EQ(GameLevelProgress::adsCount, -1);
    EXPECT_TRUE(menu->interactable);
    // The -1 lasts only until this frame, in which the game over runs and puts the count back to
    // 3.
    Frames(1);
    EXPECT_EQ(GameLevelProgress::adsCount, 3) << "set back for the next game";
    EXPECT_EQ(GameLevelProgress::currWorld, "0");
}

// The tank's two bullets and the explosion of a shot at a steel block go with everything else.
TEST_F(LevelLifecycle, TheSweepTakesEveryBulletAndExplosionOfTheLevel) {
    RegisterBulletTemplate();
    GameObject* tank = PlayerTankTemplate().Instantiate(kPlayerStart);
    auto* gun = tank->GetComponent<WeaponController>();
    GameObject* steel = GameObject::Create("steel");
    steel->SetTag(tags::kWall);
    steel->AddComponent<WallTrigger>()->isInvulnarable = true;
    steel->AddComponent<BoxCollider>()->SetSize({32, 32});
    steel->transform().SetPosition({kPlayerStart.x + 32, 200, 0});  // in front of the muzzle
    Frames(15);  // the first physics step makes the bullets, the gun's set-up pause runs out
    ASSERT_TRUE(gun->bulletInUse && gun->bulletInUse2);
    EXPECT_EQ(AIMovement::bullets.size(), 2u);
    gun->Fire();
    Frames(30);
    // A spent bullet is switched off and not destroyed, so the sweep has to take inactive objects
    // as well.
    ASSERT_FALSE(gun->bulletInUse->activeSelf()) << "the bullet ended on the steel";
    ASSERT_EQ(AITrigger::blowList.size(), 1u);
    Ref<GameObject> blast = AITrigger::blowList[0];
    // Kept apart from the gun and the lists, because the lists are empty by the time these are
    // checked.
    Ref<GameObject> first = gun->bulletInUse, second = gun->bulletInUse2;

    GameLevelProgress::aiCount = 0;
    Frames(125);
    ASSERT_TRUE(score->activeSelf());
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(blast);
    EXPECT_TRUE(AIMovement::bullets.empty());
    EXPECT_TRUE(AITrigger::blowList.empty());
    EXPECT_TRUE(tank) << "the tank itself stays for the next level";
}

}  // namespace mirello
