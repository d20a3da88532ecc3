/*
 * Steps a newly placed player tank through its entrance and checks which child sprites are drawn
 * and which permissions hold at each stage. Place() fills in the tank and controller that the
 * helper checks and the tests read, so it has to run before them. Time is counted in whole frames,
 * 60 to a second, and the frame counts mark stages of one timeline: 2 to get going, 60 for the
 * hidden second, 121 to get past the shield.
 */
#include <gtest/gtest.h>

#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
using testing::GameTest;

class SpawnSequence : public GameTest {
protected:
    GameObject* tank = nullptr;
    PlayerController* pc = nullptr;
    // The pointers stay good through a respawn, which brings back the same object instead of
    // making a new one.
    void Place() {
        tank = PlaceTank(kPlayerStart, Entrance::Plays);
        pc = tank->GetComponent<PlayerController>();
    }
    bool PictureShown() const { return tank->GetChild(tank::kPicture)->GetComponent<SpriteRenderer>()->enabled(); }
    bool ShieldShown() const { return tank->GetChild(tank::kPlayerShield)->GetComponent<SpriteRenderer>()->enabled(); }
    bool TwinkleShown() const {
        return tank->GetChild(tank::kPlayerRelease)->GetComponent<SpriteRenderer>()->enabled();
    }
};

TEST_F(SpawnSequence, HiddenAndStillForASecondThenShieldedForTwo) {
    Place();
    Frames(2);
    EXPECT_TRUE(TwinkleShown());
    EXPECT_FALSE(PictureShown());
    EXPECT_FALSE(PlayerController::permissionActions);
    EXPECT_TRUE(pc->invul);
    // Taken away by hand, so the check after the hidden second proves that the entrance grants
    // firing and does not merely find it still allowed.
    tank->GetComponent<WeaponController>()->permissionFire = false;

    Frames(60);  // a second later: the tank shows, moves and may fire, under its shield
    EXPECT_FALSE(TwinkleShown());
    EXPECT_TRUE(PictureShown());
    EXPECT_TRUE(PlayerController::permissionActions);
    EXPECT_TRUE(tank->GetComponent<WeaponController>()->permissionFire);
    EXPECT_TRUE(ShieldShown());
    EXPECT_TRUE(pc->invul);

    Frames(121);  // two seconds more: the shield is gone and so is the protection
    EXPECT_FALSE(ShieldShown());
    EXPECT_FALSE(pc->invul);
}

TEST_F(SpawnSequence, TheBoatKeepsTheTankSafeAfterTheShield) {
    Settings::SetInt(keys::kKorablik, 1);
    Place();
    // The entrance above is over after 2 + 60 + 121 = 183 frames, so at 200 only the stored key
    // can still keep the tank protected.
    Frames(200);
    EXPECT_FALSE(ShieldShown());
    EXPECT_TRUE(pc->invul);
}

TEST_F(SpawnSequence, RespawnPutsTheTankBackAtItsStartCellAndPlaysTheEntranceAgain) {
    Map::map = Grid(26, 26);
    Place();
    Frames(200);
    // As a death leaves it: switched off where it was hit, facing left, not allowed to act.
    tank->transform().SetPosition({480, 640, 0});
    tank->GetChild(tank::kPicture)->transform().SetRotation(90);
    tank->SetActive(false);
    PlayerController::permissionActions = false;
    // Column 15 and row 20 differ from the start cell's 8 and 1, so a respawn that forgot either
    // would show.
    PlayerController::playerX = 15;
    PlayerController::playerY = 20;

    tank->GetComponent<PlayerTrigger>()->Respawn();
    EXPECT_TRUE(tank->activeSelf());
    EXPECT_EQ(tank->transform().position(), kPlayerStart);
    EXPECT_EQ(tank->GetChild(tank::kPicture)->transform().rotation(), 0) << "facing up";
    EXPECT_EQ(PlayerController::playerX, 8);
    EXPECT_EQ(PlayerController::playerY, 1);
    EXPECT_TRUE(PlayerController::permissionActions);
    // The tank covers two cells by two. At takes the row first, so {1, 8} is playerY and playerX,
    // and the others lie one row down in number or one column to the right.
    for (auto [row, column] : {std::pair{1, 8}, {0, 8}, {1, 9}, {0, 9}}) EXPECT_EQ(Map::map.At(row, column), 4);

    Frames(2);  // the entrance: hidden, still and shielded for a second
    EXPECT_FALSE(PictureShown());
    EXPECT_TRUE(TwinkleShown());
    EXPECT_FALSE(PlayerController::permissionActions);
    EXPECT_TRUE(pc->invul);
    Frames(60);
    EXPECT_TRUE(PictureShown());
    EXPECT_TRUE(PlayerController::permissionActions);
    EXPECT_TRUE(ShieldShown());
    Frames(121);
    EXPECT_FALSE(pc->invul);
}

}  // namespace mirello
