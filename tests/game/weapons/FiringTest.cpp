#include <gtest/gtest.h>

#include <string>

#include "game/GameHarness.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "scenes/PlayerTank.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
namespace {
using testing::GameTest;

class FiringTest : public GameTest {
protected:
    GameObject* tank = nullptr;
    WeaponController* gun = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        tank = PlaceTank();
        gun = tank->GetComponent<WeaponController>();
    }
    // Lets the first physics step make the bullets and the set-up's own pause run out.
    void Settle() { Frames(15); }
    bool Flying(const Ref<GameObject>& bullet) const { return bullet && bullet->activeSelf(); }
    // What the bullet's contacts would do when it hits something: gone, and counted.
    void Vanish(const Ref<GameObject>& bullet) {
        if (bullet && bullet->activeSelf()) {
            bullet->SetActive(false);
            bullet->GetComponent<BulletController>()->Count();
        }
    }
};

TEST_F(FiringTest, ShotsByTankLevelInRealTime) {
    struct Case {
        int level;
        float speed;
        bool secondFollows;  // a second press sends the other bullet after it
        bool pauseAfterShot;
    } cases[] = {
        {1, 60, false, true},
        {2, 80, false, true},
        {3, 80, true, false},
        {4, 80, true, false},
    };
    for (const Case& c : cases)
        for (float scale : {1.0f, 0.0f}) {
            SCOPED_TRACE(::testing::Message() << "level " << c.level << ", time scale " << scale);
            Fresh();
            GameLevelProgress::playerTankLevel = c.level;
            Settle();
            EXPECT_EQ(gun->bulletInUse->GetComponent<BulletController>()->bulletSpeed, c.speed);
            EXPECT_EQ(gun->bulletInUse2->GetComponent<BulletController>()->bulletSpeed, c.speed);
            // The gun's pauses count real time: a paused game does not stretch them.
            Time::SetTimeScale(scale);

            gun->Fire();
            EXPECT_TRUE(Flying(gun->bulletInUse));
            EXPECT_FALSE(Flying(gun->bulletInUse2));
            Vec3 firstAt = gun->bulletInUse->transform().position();
            gun->Fire();
            EXPECT_FALSE(Flying(gun->bulletInUse2)) << "the second bullet waits 0.15 s";
            Frames(10);  // 0.167 s
            EXPECT_TRUE(Flying(gun->bulletInUse));
            EXPECT_EQ(Flying(gun->bulletInUse2), c.secondFollows);
            EXPECT_EQ(BulletController::BulletsFromPlayer, c.secondFollows ? 2 : 1);

            gun->Fire();  // every bullet the level allows is in flight
            EXPECT_EQ(BulletController::BulletsFromPlayer, c.secondFollows ? 2 : 1);
            if (scale == 0) {
                EXPECT_EQ(gun->bulletInUse->transform().position(), firstAt);  // paused, it stands still
            }

            Vanish(gun->bulletInUse);
            Vanish(gun->bulletInUse2);
            ASSERT_EQ(BulletController::BulletsFromPlayer, 0);
            gun->Fire();  // 0.167 s after the first shot
            EXPECT_EQ(Flying(gun->bulletInUse), !c.pauseAfterShot);
            if (c.pauseAfterShot) {
                Frames(6);  // 0.267 s
                gun->Fire();
                EXPECT_TRUE(Flying(gun->bulletInUse));
            }
            EXPECT_EQ(BulletController::BulletsFromPlayer, 1);
            EXPECT_TRUE(gun->bulletInUse->GetComponent<BulletController>()->playerOwner);
        }
}

TEST_F(FiringTest, AShotBeforeTheSetUpPauseEndsIsCalledBackInScaledTime) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Fresh();
        Time::SetTimeScale(scale);
        gun->Fire();  // the first press makes the bullets itself
        ASSERT_TRUE(Flying(gun->bulletInUse));
        Frames(13);  // 0.217 s: the set-up's 0.2 s is over, the shot's 0.25 s is not
        // With time running, the set-up finds a shot under way and takes it back; paused, it still waits.
        EXPECT_EQ(Flying(gun->bulletInUse), scale == 0);
        EXPECT_EQ(BulletController::BulletsFromPlayer, scale == 0 ? 1 : 0);
        EXPECT_TRUE(gun->permissionFire == (scale != 0));
    }
}

TEST_F(FiringTest, WithNoLivesLeftNothingFires) {
    Settle();
    GameLevelProgress::playerLifes = 0;
    gun->Fire();
    EXPECT_FALSE(Flying(gun->bulletInUse));
    EXPECT_FALSE(gun->bulletInUse->GetComponent<BulletController>()->playerOwner);
    EXPECT_FALSE(gun->bulletInUse2->GetComponent<BulletController>()->playerOwner);
    EXPECT_EQ(BulletController::BulletsFromPlayer, 0);
}

TEST_F(FiringTest, TheBulletLeavesTheMuzzleTheWayTheTankFaces) {
    struct Case {
        float facing;
        float bulletRotation;
    } cases[] = {
        {0, 0},     {90, 90},   {180, 180},
        {270, 270}, {-90, 270}, {45, 270},  // no quarter turn: the bullet keeps the turn of its last shot
    };
    Settle();
    Transform* picture = &tank->GetChild(tank::kPicture)->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        picture->SetRotation(c.facing);
        gun->RotateBullet(gun->bulletInUse.get());
        Transform& bullet = gun->bulletInUse->transform();
        EXPECT_NEAR(std::fmod(bullet.rotation() + 360, 360), c.bulletRotation, 1e-3);
        EXPECT_EQ(bullet.position(), gun->gun->position());
        EXPECT_TRUE(Flying(gun->bulletInUse));
    }
    // Facing up from the start cell, the muzzle is on the line between the tank's two columns.
    picture->SetRotation(0);
    EXPECT_NEAR(gun->gun->position().x, kPlayerStart.x + 32, 1e-3);
}

TEST_F(FiringTest, TheFireButtonsReachTheGunWhileTheTankMayAct) {
    struct Case {
        const char* button;
        bool permissionActions, escalator;
        bool fires;
    } cases[] = {
        {"Fire1", true, false, true},   {"Fire2", true, false, true},
        {"Fire1", false, true, true},  // riding an escalator
        {"Fire1", false, false, false}, {"Jump", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " " << c.permissionActions << c.escalator);
        Fresh();
        Settle();
        PlayerController::permissionActions = c.permissionActions;
        tank->GetComponent<PlayerController>()->escalator = c.escalator;
        PlayerInput::OnPlayerInput.Raise(c.button);
        EXPECT_EQ(Flying(gun->bulletInUse), c.fires);
    }
    tank->SetActive(false);  // a switched-off tank no longer listens
    Vanish(gun->bulletInUse);
    PlayerController::permissionActions = true;
    PlayerInput::OnPlayerInput.Raise("Fire1");
    EXPECT_FALSE(Flying(gun->bulletInUse));
}

// The road a player's press takes: a key reaches the fire buttons, their event the tank, the tank its gun.
class FiringByKeyTest : public FiringTest {
protected:
    void SetUp() override {
        FiringTest::SetUp();
        Input::Reset();
        if (!hooked_) engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        hooked_ = true;
        WithStandIns(GameObject::Create("Battle Controls")->AddComponent<PlayerInput>());
    }
    void TearDown() override {
        Input::Reset();
        FiringTest::TearDown();
    }
    void Press(const char* key) {
        Input::QueueKey(key, true);
        Frames(1);
        Input::QueueKey(key, false);
        Frames(1);
    }

private:
    bool hooked_ = false;
};

TEST_F(FiringByKeyTest, OnePressFiresOneBulletAndTheSecondNeedsTheSecondPress) {
    for (int level : {1, 2, 3, 4})
        for (const char* key : {"Space", "K"}) {
            SCOPED_TRACE(::testing::Message() << "level " << level << ", " << key);
            Fresh();
            GameLevelProgress::playerTankLevel = level;
            Settle();
            Press(key);
            Frames(15);  // 0.25 s, past the second bullet's 0.15 s
            EXPECT_TRUE(Flying(gun->bulletInUse));
            EXPECT_FALSE(Flying(gun->bulletInUse2));
            EXPECT_EQ(BulletController::BulletsFromPlayer, 1);
            Press(key);
            Frames(10);
            EXPECT_EQ(Flying(gun->bulletInUse2), level >= 3);
            EXPECT_EQ(BulletController::BulletsFromPlayer, level >= 3 ? 2 : 1);
        }
}

TEST_F(FiringByKeyTest, FireObeysThePermissionToActAsMovementDoes) {
    // Paused by the pause button: the press sends nothing, not even once the game resumes.
    Settle();
    auto* pause = WithStandIns(GameObject::Create("Pause")->AddComponent<Pause>());
    pause->PauseMethod();
    Press("Space");
    EXPECT_FALSE(Flying(gun->bulletInUse));
    pause->UnPause();
    Frames(5);
    EXPECT_FALSE(Flying(gun->bulletInUse));
    EXPECT_EQ(BulletController::BulletsFromPlayer, 0);

    // Riding an escalator the tank may fire, but not while the game stands still.
    tank->GetComponent<PlayerController>()->escalator = true;
    PlayerController::permissionActions = false;
    Time::SetTimeScale(0);
    Press("Space");
    EXPECT_FALSE(Flying(gun->bulletInUse));
    Time::SetTimeScale(1);
    Press("Space");
    EXPECT_TRUE(Flying(gun->bulletInUse));
    tank->GetComponent<PlayerController>()->escalator = false;

    // The tank's hidden first second on the field: it may neither move nor fire.
    Fresh();
    Settle();
    auto* entrance = tank->GetComponentInChildren<ReleaseManager>();
    entrance->SetEnabled(true);
    entrance->StartRoutine("SpawnTank", entrance->SpawnTank());
    Frames(2);
    Press("Space");
    EXPECT_FALSE(Flying(gun->bulletInUse));
    Frames(60);
    Press("Space");
    EXPECT_TRUE(Flying(gun->bulletInUse));
}

}  // namespace
}  // namespace mirello
