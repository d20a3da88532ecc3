/*
 * Times the entrance of a freshly placed player tank: a second of twinkle with the tank hidden and
 * held, then two seconds under a shield. Place() must run first in a test, after any stored
 * setting the tank is to start with; the Shown helpers then read the renderers of its children as
 * frames go by.
 */
#include <gtest/gtest.h>

#include "GameHarness.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/StoredKeys.hpp"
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
    // Taken away by hand, so that finding it true a second later shows that the end of the twinkle
    // grants it.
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
    // Stored before the tank is placed, as a boat carried over from an earlier level would be.
    Settings::SetInt(keys::kKorablik, 1);
    Place();
    // Past the 183 frames after which the other test finds the shield gone, so only the boat can
    // account for invul.
    Frames(200);
    EXPECT_FALSE(ShieldShown());
    EXPECT_TRUE(pc->invul);
}

}  // namespace mirello
