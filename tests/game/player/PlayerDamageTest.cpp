/*
 * Checks what an enemy hit costs the player's tank: a life, the boat, or the top tank level,
 * depending on what the tank carries and whether it is shielded. The tests set up lives, shield
 * and bonuses, let EnemyShotAtTank deliver the hit, and then read the static progress, the stored
 * settings and the tank's components. Frames and Seconds run the game on where the entrance, the
 * shield or the loss of the level needs time. Since lives, level and settings outlive a single
 * hit, the order of the cases and the waits between them matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/StoredKeys.hpp"
#include "game/BattleHarness.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/WeaponController.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
using PlayerDamage = testing::BattleTest;

// The entrance hides the tank through its renderer while the object stays active, so activeSelf
// would not show the difference.
bool PictureShown(GameObject* tank) {
    return tank->GetChild(tank::kPicture)->GetComponent<SpriteRenderer>()->enabled();
}

bool BoatShown(GameObject* tank) {
    return tank->GetChild(tank::kPlayerBoatPicture)->GetComponent<SpriteRenderer>()->enabled();
}

// An enemy bullet through the trigger world: a life goes and the tank comes back at its start cell
// with its entrance, or, with the last life, the level is lost through its watcher.
TEST_F(PlayerDamage, AnEnemyBulletTakesALifeAndTheLastOneEndsTheLevel) {
    struct Case {
        int lives;
        bool respawns;
    } cases[] = {{3, true}, {2, true}, {1, false}};
    // The cases share one tank, so the one that loses it for good has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        GameLevelProgress::playerLifes = c.lives;
        // Read before the shot, because a respawn moves the anchor to the start cell.
        const int32_t row = PlayerController::playerY, column = PlayerController::playerX;
        EnemyShotAtTank();
        EXPECT_EQ(GameLevelProgress::playerLifes, c.lives - 1);
        EXPECT_EQ(tank->activeSelf(), c.respawns);
        // With the anchor in row 1 the tank may have died on its start cells, which the respawned
        // tank marks again at once, so they can't be expected to be free.
        if (row > 1) {
            EXPECT_EQ(Map::map.At(row, column), 0) << "the cells it died on are free";
        }
        if (c.respawns) {
            // 256 / 32 = 8 and 32 / 32 = 1, which is the column and row checked in the map next.
            EXPECT_EQ(tank->transform().position(), (Vec3{256, 32, 0}));
            EXPECT_EQ(Map::map.At(1, 8), block::kPlayerTank);
            Frames(2);
            EXPECT_FALSE(PictureShown(tank)) << "the entrance hides the tank for a second";
            EXPECT_TRUE(pc->invul);
            EXPECT_FALSE(PlayerController::permissionActions);
            Seconds(1.1);
            EXPECT_TRUE(PictureShown(tank));
            EXPECT_TRUE(PlayerController::permissionActions);
            EXPECT_TRUE(pc->invul) << "two seconds of shield follow";
            // 1.1 s and 2 s together pass the one second of entrance and the two seconds of
            // shield.
            Seconds(2);
            EXPECT_FALSE(pc->invul);
        } else {
            // The hit itself only brings the lives to 0. The watcher ends the level in a later
            // frame and takes the count to -1, so this must be read before any frame runs.
            EXPECT_FALSE(GameLevelProgress::gameOverState);
            Frames(2);
            EXPECT_TRUE(GameLevelProgress::gameOverState) << "the watcher takes over one frame later";
            EXPECT_EQ(GameLevelProgress::playerLifes, -1);
            Seconds(3.1);
            EXPECT_TRUE(scoreScreen->activeSelf());
            EXPECT_FALSE(tank->activeSelf()) << "no respawn after the last life";
        }
    }
}

TEST_F(PlayerDamage, ATankAtLevelThreeComesBackAtLevelOneWithEveryCarriedBonusDropped) {
    auto* look = tank->GetComponent<Animator>();
    // The level is held both in the static progress and in the animator's flags, so both are set
    // by hand to agree before the hit.
    GameLevelProgress::playerTankLevel = 3;
    look->SetBool("isLevel1", false);
    look->SetBool("isLevel3", true);
    Settings::SetInt(keys::kPistolet, 1);
    tank->GetComponent<PistoletBonus>()->pistoleteOn = true;
    EnemyShotAtTank();
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 1);
    EXPECT_TRUE(look->GetBool("isLevel1"));
    EXPECT_FALSE(look->GetBool("isLevel3"));
    EXPECT_EQ(look->currentState(), "Still 1");
    // The default of -1 tells a stored 0 from a key that was never written: the death has to write
    // both keys, the boat's too, though this test never picks one up.
    EXPECT_EQ(Settings::GetInt(keys::kPistolet, -1), 0);
    EXPECT_EQ(Settings::GetInt(keys::kKorablik, -1), 0);
    EXPECT_FALSE(tank->GetComponent<PistoletBonus>()->pistoleteOn);
    EXPECT_FALSE(tank->GetComponent<WeaponController>()->permissionFire) << "until the entrance is over";
}

// Only the stored text "01" asks for a vibration on a death.
TEST_F(PlayerDamage, ADeathVibratesOnlyWhenVibroIsExactlyZeroOne) {
    struct Case {
        const char* vibro;  // null: never stored
        bool vibrates;
    } cases[] = {{nullptr, false}, {"1", false}, {"01 ", false}, {"00", false}, {"01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibro ? c.vibro : "missing");
        // Without this a value from the case before would still be stored, and "missing" would not
        // be missing.
        Settings::DeleteAll();
        if (c.vibro) Settings::SetString(keys::kVibro, c.vibro);
        // Five deaths would use up three lives, and the last life takes another path with no
        // respawn.
        GameLevelProgress::playerLifes = 3;
        LogCapture log;
        EnemyShotAtTank();
        EXPECT_EQ(log.Contains("vibrate"), c.vibrates);
        // A shot at a tank still shielded from its respawn would cost no life, and the next case
        // would see no death at all.
        Seconds(3.1);  // past the entrance's shield
    }
}

// Shots that a shield, the player's own gun or another tank's box bring do nothing here.
TEST_F(PlayerDamage, OnlyAnEnemyBulletOnAnUnshieldedTankCostsALife) {
    pc->invul = true;
    EnemyShotAtTank();
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    // The shield is taken off again so that the second half tests the bullet's owner alone.
    pc->invul = false;
    // The bullet starts 96 units, three cells, above the tank and is turned by 180 degrees to fly
    // down at it. Its owner is set before a frame can move it.
    GameObject* own = BulletTemplate().Instantiate(Centre(tank) + Vec3{0, 96, 0}, 180);
    own->GetComponent<BulletController>()->playerOwner = true;
    Seconds(0.5);
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    EXPECT_TRUE(tank->activeSelf());
}

// Boat and pistol together: the first hit takes the boat, the second the pistol's level, the third
// the tank.
TEST_F(PlayerDamage, TheBoatThenTheTopLevelThenTheTankGoToEnemyHits) {
    // The pistol raises the tank to level 4 and the boat goes on top with its shield. The asserts
    // below hold this start, since the three hits only make sense from it.
    DriveOnto(static_cast<int>(BonusesTrigger::Types::Bonus_Pistol));
    DriveOnto(static_cast<int>(BonusesTrigger::Types::Bonus_Korablik));
    ASSERT_EQ(GameLevelProgress::playerTankLevel, 4);
    ASSERT_TRUE(pc->invul);
    ASSERT_TRUE(BoatShown(tank));

    EnemyShotAtTank();
    EXPECT_FALSE(BoatShown(tank));
    EXPECT_EQ(Settings::GetInt(keys::kKorablik), 0);
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 4);
    // The shield outlasts the boat, and the second hit still gets through it to the level.
    EXPECT_TRUE(pc->invul);
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);

    // At level 4 a hit costs one level and ends the shield, but no life. That leaves the tank open
    // to the third hit.
    EnemyShotAtTank();
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 3);
    EXPECT_FALSE(pc->invul);
    EXPECT_TRUE(tank->GetComponent<PistoletBonus>()->pistoleteOn) << "the pistol itself stays";
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);

    EnemyShotAtTank();
    EXPECT_EQ(GameLevelProgress::playerLifes, 2);
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 1);
    EXPECT_FALSE(tank->GetComponent<PistoletBonus>()->pistoleteOn);
}

// A boat on an unshielded tank (its shield ran out under the pistol's loss) is lost for good.
TEST_F(PlayerDamage, ABoatOnAVulnerableTankIsLostInsteadOfTheTankAndTheWaterCloses) {
    GameObject* water = Block(block::kWater, 20, 20);
    // A block learns its cell when it first becomes active, and the water must know its own before
    // it can be put back there.
    Frames(1);
    DriveOnto(static_cast<int>(BonusesTrigger::Types::Bonus_Korablik));
    Map::map.Set(20, 20, 0);  // as if the boat had opened it
    // Picking up the boat has shielded the tank, so the shield is removed to reach the case of a
    // boat without one.
    pc->invul = false;
    EnemyShotAtTank();
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    EXPECT_FALSE(BoatShown(tank));
    // The flag belongs to the bonus on the boat's collider child, not to a component of the tank
    // itself.
    EXPECT_FALSE(tank->GetChild(tank::kPlayerBoatCollider)->GetComponent<KorablikBonus>()->korablikOn);
    EXPECT_EQ(Settings::GetInt(keys::kKorablik), 0) << "not carried into the next level";
    // The cell was 0 before the hit, so the water code here can only come from losing the boat.
    EXPECT_EQ(Map::map.At(20, 20), block::kWater);
    (void)water;
}

}  // namespace
}  // namespace mirello
