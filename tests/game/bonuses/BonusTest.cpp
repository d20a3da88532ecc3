/*
 * Follows bonuses from the hit that drops them to the sweep that removes them. Many tests go the
 * same way: DriveOnto or EnemyTakes has one kind picked up by the player or by an enemy, and the
 * test then reads the flags on the taker, the GameLevelProgress statics and the stored settings.
 * What a kind does depends on who took it, so several are tested from both sides. The boat and the
 * pistol are also kept in Settings, which outlive a tank, and BonusesManager::bonusSpawned holds
 * on to displaced and taken bonuses until SweepBattlefield.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/StoredKeys.hpp"
#include "game/BattleHarness.hpp"
#include "game/bonuses/BonusesSpawn.hpp"
#include "game/bonuses/KorablikBonus.hpp"
#include "game/bonuses/PistoletBonus.hpp"
#include "game/bonuses/ResetBonuses.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/player/PlayerTrigger.hpp"
#include "game/state/TankLayout.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {
namespace {
using T = BonusesTrigger::Types;
// The helpers take a kind as an int, and the same number is stored as text under kLastBonus.
constexpr int K(T type) { return static_cast<int>(type); }

class Bonuses : public testing::BattleTest {
protected:
    static bool Shown(GameObject* tank, int child) {
        return tank->GetChild(child)->GetComponent<SpriteRenderer>()->enabled();
    }
    // The shield is read from its Animator's flag, while the pictures are read from their
    // renderers with Shown.
    static bool ShieldOn(GameObject* tank, int child) {
        return tank->GetChild(child)->GetComponent<Animator>()->GetBool("shieldActive");
    }
    // A player's bullet laid on an enemy's body.
    static GameObject* PlayerShot(GameObject* enemy) {
        GameObject* b = BulletTemplate().Instantiate(enemy->transform().position() + Vec3{32, 0, 0});
        // Set before any frame runs, so the bullet already counts as the player's when it meets
        // the enemy.
        b->GetComponent<BulletController>()->playerOwner = true;
        return b;
    }
};

// --- Where a bonus appears.

TEST_F(Bonuses, TheLastTemplateIsNeverDrawnAgain) {
    // The first argument is the draw and the second the stored last index. A draw equal to the
    // last one steps down by one: 3 becomes 2 and 7 becomes 6.
    EXPECT_EQ(BonusesSpawn::Choose(3, "3"), 2);
    EXPECT_EQ(BonusesSpawn::Choose(7, "7"), 6);
    EXPECT_EQ(BonusesSpawn::Choose(3, "5"), 3);
    EXPECT_EQ(BonusesSpawn::Choose(0, ""), 0) << "no stored index excludes none";
    std::set<int> afterZero;
    // A repeated 0 has nothing below it, so it is replaced by something from 1 to 7. The many
    // rounds are there to let all seven turn up.
    for (int k = 0; k < 400; ++k) afterZero.insert(BonusesSpawn::Choose(0, "0"));
    EXPECT_EQ(afterZero, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Bonuses, EachSpawnPlacesTheDrawnKindInACellAndTheOldOneLeavesTheField) {
    // A fixed seed makes the sixty spawns the same in every run.
    Random::Seed(5);
    AIMovement* enemy = Enemy(0, 20, 20);
    auto* spawn = enemy->gameObject()->GetComponent<BonusesSpawn>();
    // The stored index and the local copy start out equal, so the very first spawn is held to the
    // rule too.
    Settings::SetString(keys::kLastBonus, "3");
    std::string last = "3";
    for (int k = 0; k < 60; ++k) {
        spawn->BonusMethod();
        ASSERT_EQ(BonusesManager::bonusSpawned.size(), static_cast<size_t>(k + 1));
        GameObject* made = BonusesManager::bonusSpawned.back().get();
        const int type = K(Trigger(made)->type);
        EXPECT_NE(std::to_string(type), last) << "spawn " << k;
        // The spawn stores its own kind, and that is what the next round must differ from.
        last = Settings::GetString(keys::kLastBonus);
        EXPECT_EQ(last, std::to_string(type));
        const Vec3 p = made->transform().position();
        // Places have the form x = 32 * column + 16 and y = 32 * row, with both at most 24, so the
        // furthest is (784, 768).
        EXPECT_EQ(static_cast<int>(p.x) % 32, 16);
        EXPECT_EQ(static_cast<int>(p.y) % 32, 0);
        EXPECT_LE(p.x, 32 * 24 + 16);
        EXPECT_LE(p.y, 32 * 24);
        // Covers every bonus but the newest. With a single bonus the condition 0 + 1 < 1 fails at
        // once and nothing is compared.
        for (size_t o = 0; o + 1 < BonusesManager::bonusSpawned.size(); ++o)
            EXPECT_EQ(BonusesManager::bonusSpawned[o]->transform().position(), BonusesSpawn::kOutOfPlay);
        Frames(1);
    }
}

TEST_F(Bonuses, ASecondCarrierHitMovesTheBonusStillLyingThereOutOfPlay) {
    AIMovement* first = Enemy(2, 18, 22);
    AIMovement* second = Enemy(2, 4, 22);
    // The flag is set by hand, so each of the two enemies has one bonus to drop at its first hit.
    for (AIMovement* carrier : {first, second}) carrier->gameObject()->GetComponent<AITrigger>()->bonus = true;
    PlayerShot(first->gameObject());
    Frames(3);
    ASSERT_EQ(BonusesManager::bonusSpawned.size(), 1u);
    GameObject* old = BonusesManager::bonusSpawned[0].get();
    ASSERT_NE(old->transform().position(), BonusesSpawn::kOutOfPlay);
    PlayerShot(first->gameObject());
    Frames(3);
    EXPECT_EQ(BonusesManager::bonusSpawned.size(), 1u) << "only the first hit of a carrier drops one";
    PlayerShot(second->gameObject());
    Frames(3);
    ASSERT_EQ(BonusesManager::bonusSpawned.size(), 2u);
    EXPECT_EQ(old->transform().position(), BonusesSpawn::kOutOfPlay);
    // The old bonus is moved away, neither switched off nor destroyed, and it keeps its place in
    // bonusSpawned.
    EXPECT_TRUE(old->activeSelf());
    EXPECT_NE(BonusesManager::bonusSpawned[1]->transform().position(), BonusesSpawn::kOutOfPlay);
}

// --- The player takes a bonus.

TEST_F(Bonuses, ThePlayerDrivesOntoABonusForFiveHundredPointsAndItLeavesTheField) {
    GameObject* bonus = DriveOnto(K(T::Bonus_Life));
    EXPECT_TRUE(Trigger(bonus)->playerPicked);
    EXPECT_EQ(Trigger(bonus)->player.get(), tank);
    EXPECT_EQ(GameLevelProgress::score, 500);
    EXPECT_EQ(GameLevelProgress::playerLifes, 4);
    // Being picked up does not deactivate a bonus.
    EXPECT_TRUE(bonus->activeSelf());
    bool label = false;
    // The label is made by the pickup and no pointer to it is handed out, so all texts in the
    // scene are searched.
    for (TextMesh* text : FindObjectsOfType<TextMesh>()) label = label || text->text == "500";
    EXPECT_TRUE(label) << "the points float where the bonus lay";
}

TEST_F(Bonuses, TheTankUpgradeRaisesTheLevelUpToFour) {
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        auto* look = tank->GetComponent<Animator>();
        // The Animator flags and playerTankLevel are separate state. Both are set to the same
        // level here, with one flag true, so that the upgrade starts from a consistent tank.
        for (int l = 1; l <= 4; ++l) look->SetBool("isLevel" + std::to_string(l), l == level);
        GameLevelProgress::playerTankLevel = level;
        DriveOnto(K(T::Bonus_UpTank));
        // Level 3 becomes 4, and level 4 stays at 4.
        const int after = level < 4 ? level + 1 : 4;
        EXPECT_EQ(GameLevelProgress::playerTankLevel, after);
        for (int l = 1; l <= 4; ++l) EXPECT_EQ(look->GetBool("isLevel" + std::to_string(l)), l == after) << l;
        // Drives back to the left, so that the next round's DriveOnto starts from about the same
        // place.
        stick->inputVector = {-1, 0, 0};
        Seconds(0.75);
        stick->inputVector = {};
        Frames(1);
    }
}

TEST_F(Bonuses, ThePistolGivesTheTopLevelAndBulletsThatClearForest) {
    DriveOnto(K(T::Bonus_Pistol));
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 4);
    EXPECT_TRUE(pc->invul);
    EXPECT_TRUE(tank->GetComponent<PistoletBonus>()->pistoleteOn);
    EXPECT_EQ(Settings::GetInt(keys::kPistolet), 1);
    EXPECT_TRUE(tank->GetComponent<Animator>()->GetBool("isLevel4"));
    // Two forest blocks in a column; the player's bullet goes through both.
    Ref<GameObject> near = Block(block::kForest, 20, 3);
    Ref<GameObject> far = Block(block::kForest, 22, 3);
    Frames(1);
    // x = 112 is the middle of column 3 (3 * 32 + 16), and y = 600 lies just under row 20, which
    // begins at 640.
    GameObject* bullet = BulletTemplate().Instantiate({112, 600, 0}, 0);
    bullet->GetComponent<BulletController>()->playerOwner = true;
    // Stops in the very frame the first block goes, so that the second can be seen still standing
    // before the bullet gets there.
    for (int k = 0; k < 30 && near.alive(); ++k) Frames(1);
    EXPECT_FALSE(near.alive()) << "the first forest is cleared";
    EXPECT_TRUE(far.alive());
    for (int k = 0; k < 30 && far.alive(); ++k) Frames(1);
    EXPECT_FALSE(far.alive()) << "and the second";
    EXPECT_TRUE(bullet->activeSelf()) << "the bullet flies on";
}

TEST_F(Bonuses, TheBoatIsCarriedAndMakesTheTankSafe) {
    DriveOnto(K(T::Bonus_Korablik));
    EXPECT_EQ(Settings::GetInt(keys::kKorablik), 1);
    EXPECT_TRUE(pc->invul);
    EXPECT_TRUE(Shown(tank, tank::kPlayerBoatPicture));
    EXPECT_TRUE(tank->GetChild(tank::kPlayerBoatCollider)->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(tank->GetChild(tank::kPlayerBoatCollider)->GetComponent<KorablikBonus>()->korablikOn);
    // The next level's tank starts with it; a ResetBonuses drops both carried flags.
    Settings::SetInt(keys::kPistolet, 1);
    // This tank has picked up nothing: its boat and pistol can only come from the two stored
    // flags.
    GameObject* next = testing::GameTest::PlaceTank({600, 600, 0});
    Frames(1);
    EXPECT_TRUE(next->GetComponent<PlayerController>()->invul);
    EXPECT_TRUE(next->GetChild(tank::kPlayerBoatCollider)->GetComponent<KorablikBonus>()->korablikOn);
    EXPECT_TRUE(next->GetComponent<PistoletBonus>()->pistoleteOn);
    GameObject::Create("Reset")->AddComponent<ResetBonuses>();
    Frames(1);
    // The default of -1 tells a flag written as 0 from a key that is missing.
    EXPECT_EQ(Settings::GetInt(keys::kKorablik, -1), 0);
    EXPECT_EQ(Settings::GetInt(keys::kPistolet, -1), 0);
}

TEST_F(Bonuses, TheShieldHoldsTenSecondsAndOnlyTheBoatKeepsTheTankSafeAfterIt) {
    struct Case {
        const char* what;
        bool boat, pistol, invulAfter;
    } cases[] = {
        {"alone", false, false, false},
        {"under the pistol", false, true, false},
        {"with the boat", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pistol and the boat are taken before the shield, so their own invul is already set
        // when the shield starts. Once it ends, only the boat's protection remains.
        if (c.pistol) DriveOnto(K(T::Bonus_Pistol));
        if (c.boat) DriveOnto(K(T::Bonus_Korablik));
        DriveOnto(K(T::Bonus_Kaska));
        EXPECT_TRUE(pc->invul);
        EXPECT_TRUE(ShieldOn(tank, tank::kPlayerShield));
        Seconds(9.5);
        EXPECT_TRUE(pc->invul);
        // Makes 10.1 seconds since the pickup drive, just past the shield's ten.
        Seconds(0.6);
        EXPECT_FALSE(ShieldOn(tank, tank::kPlayerShield));
        EXPECT_EQ(pc->invul, c.invulAfter);
        // Starts the next case over, without the bonuses taken in this one.
        Fresh();
    }
}

TEST_F(Bonuses, TwoTimeStopsFourSecondsApartHoldTheEnemiesFourteenSeconds) {
    GameObject* first = DriveOnto(K(T::Bonus_TimeStop));
    EXPECT_TRUE(GameLevelProgress::timeStop);
    EXPECT_FALSE(GameLevelProgress::RandomPermission);
    Seconds(4 - 0.8);  // the second drive takes 0.8 s
    // Moves the tank off the spot, so that it can drive onto a second bonus.
    stick->inputVector = {-1, 0, 0};
    Seconds(0.75);
    stick->inputVector = {};
    GameObject* second = DriveOnto(K(T::Bonus_TimeStop));
    EXPECT_FALSE(first->activeSelf()) << "the first ends at the second pickup";
    // The second stop runs its own ten seconds and adds nothing to what the first had left: still
    // on at 9.7, off by 10.1. With about four seconds before it, that gives fourteen; adding the
    // first one's rest would give twenty.
    Seconds(9.7);
    EXPECT_TRUE(GameLevelProgress::timeStop);
    Seconds(0.4);
    EXPECT_FALSE(GameLevelProgress::timeStop);
    EXPECT_TRUE(GameLevelProgress::RandomPermission);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(Bonuses, ThePlayersGrenadeDestroysEveryEnemyNotShieldedWithoutPoints) {
    AIMovement* open = Enemy(0, 4, 20);
    AIMovement* shielded = Enemy(1, 14, 20);
    // Protection is set directly, without a shield bonus, since the grenade goes by this flag.
    shielded->invul = true;
    DriveOnto(K(T::Bonus_DestroyAI));
    EXPECT_TRUE(open->gameObject()->GetComponent<AITrigger>()->dead);
    EXPECT_FALSE(shielded->gameObject()->GetComponent<AITrigger>()->dead);
    EXPECT_EQ(GameLevelProgress::score, 500) << "the bonus's points only";
    // Kills by the grenade are left out of this count as well as out of the score.
    EXPECT_EQ(GameLevelProgress::FirstAIDead, 0);
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
}

// --- An enemy takes a bonus.

TEST_F(Bonuses, AnEnemysGrenadeKillsEvenAShieldedPlayerAndSparesTheEnemies) {
    AIMovement* enemy = Enemy(0, 4, 20);
    AIMovement* other = Enemy(0, 14, 20);
    // Would stop an ordinary hit, so the life lost below shows that the grenade passes over it.
    pc->invul = true;
    GameObject* bonus = EnemyTakes(enemy, K(T::Bonus_DestroyAI));
    EXPECT_FALSE(Trigger(bonus)->playerPicked);
    EXPECT_EQ(GameLevelProgress::playerLifes, 2);
    EXPECT_EQ(tank->transform().position(), (Vec3{256, 32, 0})) << "back at the start";
    EXPECT_FALSE(other->gameObject()->GetComponent<AITrigger>()->dead);
    EXPECT_EQ(GameLevelProgress::score, 0) << "an enemy's pickup gives no points";
}

TEST_F(Bonuses, AnEnemysShieldHoldsFiveSeconds) {
    AIMovement* enemy = Enemy(0, 4, 20);
    EnemyTakes(enemy, K(T::Bonus_Kaska));
    EXPECT_TRUE(enemy->invul);
    EXPECT_TRUE(ShieldOn(enemy->gameObject(), tank::kEnemyShield));
    EXPECT_FALSE(pc->invul);
    // Together with the 0.3 below this brackets five seconds, half of what the same bonus gives
    // the player.
    Seconds(4.8);
    EXPECT_TRUE(enemy->invul);
    Seconds(0.3);
    EXPECT_FALSE(enemy->invul);
    EXPECT_FALSE(ShieldOn(enemy->gameObject(), tank::kEnemyShield));
}

TEST_F(Bonuses, AnEnemyWithThePistolIsArmedAndTakesFiveHits) {
    AIMovement* first = Enemy(0, 14, 20);
    AIMovement* taker = Enemy(0, 4, 20);
    EnemyTakes(taker, K(T::Bonus_Pistol));
    // One pickup arms both enemies, the one that took the bonus and the one that did not.
    for (AIMovement* armed : {taker, first}) {
        EXPECT_EQ(armed->gameObject()->GetComponent<AITrigger>()->health, 5);
        EXPECT_TRUE(armed->gameObject()->GetComponent<Animator>()->GetBool("PistoletikOn"));
        EXPECT_EQ(armed->gameObject()->GetComponent<Animator>()->currentState(), "Armed");
        EXPECT_EQ(armed->gameObject()->GetChild(tank::kPicture)->GetComponent<SpriteRenderer>()->color,
                  (Color{0.05f, 1, 0, 1}));
        EXPECT_TRUE(armed->gameObject()->GetComponent<EnemyPistoletBonus>()->pistoleteOn);
    }
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 1) << "not the player's pistol";
    // Each shot gets three frames to land. Hits 1 to 4 must leave the enemy alive, and the fifth
    // takes the last of its health.
    for (int hit = 1; hit <= 5; ++hit) {
        PlayerShot(taker->gameObject());
        Frames(3);
        EXPECT_EQ(taker->gameObject()->GetComponent<AITrigger>()->dead, hit == 5) << hit;
    }
}

TEST_F(Bonuses, AnEnemysBoatMakesItSafeUntilAPlayersBulletTakesIt) {
    AIMovement* enemy = Enemy(0, 4, 20);
    EnemyTakes(enemy, K(T::Bonus_Korablik));
    GameObject* e = enemy->gameObject();
    // Player and enemy tanks carry the same component on their boat colliders. Which of its two
    // flags is up tells whose boat it is.
    auto* boat = e->GetChild(tank::kEnemyBoatCollider)->GetComponent<KorablikBonus>();
    EXPECT_TRUE(enemy->invul);
    EXPECT_TRUE(boat->korablikEnemyOn);
    EXPECT_FALSE(boat->korablikOn);
    EXPECT_TRUE(Shown(e, tank::kEnemyBoatPicture));
    EXPECT_EQ(Settings::GetInt(keys::kKorablik), 0) << "the player's carried boat is not touched";
    PlayerShot(e);
    Frames(3);
    EXPECT_FALSE(boat->korablikEnemyOn);
    EXPECT_FALSE(Shown(e, tank::kEnemyBoatPicture));
    EXPECT_FALSE(enemy->invul);
    EXPECT_FALSE(enemy->gameObject()->GetComponent<AITrigger>()->dead) << "the boat took the hit";
    // The same shot as before, but with the boat gone it now reaches the tank, and one hit is
    // enough for this enemy.
    PlayerShot(e);
    Frames(3);
    EXPECT_TRUE(enemy->gameObject()->GetComponent<AITrigger>()->dead);
}

TEST_F(Bonuses, AnEnemysTimeStopFreezesAndBlinksThePlayerForFiveAndAHalfSeconds) {
    AIMovement* enemy = Enemy(0, 4, 20);
    GameObject* bonus = EnemyTakes(enemy, K(T::Bonus_TimeStop));
    EXPECT_TRUE(pc->freezePlayer);
    EXPECT_FALSE(GameLevelProgress::timeStop) << "the enemies go on";
    // Held to the right all through the freeze, so standing still proves the freeze and moving at
    // the end proves that it is over.
    stick->inputVector = {1, 0, 0};
    const Vec3 at = tank->transform().position();
    // Sampled in the middle of each half second: hidden, shown, hidden, shown, hidden, hidden, ...
    const bool expected[] = {true, false, true, false, true, false, false, true, false, true, false};
    // Puts the eleven samples at 0.25, 0.75 and so on up to 5.25 seconds. The loop ends at 5.75, a
    // quarter second after the freeze does.
    Seconds(0.25);
    for (bool shown : expected) {
        EXPECT_EQ(Shown(tank, tank::kPicture), shown);
        EXPECT_EQ(tank->transform().position(), at) << "frozen";
        Seconds(0.5);
    }
    EXPECT_FALSE(pc->freezePlayer);
    EXPECT_TRUE(Shown(tank, tank::kPicture));
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_NE(tank->transform().position(), at) << "it drives again";
}

TEST_F(Bonuses, WhatAnEnemyTakesOfTheLifeAndTheUpgradeDoesNothing) {
    AIMovement* enemy = Enemy(0, 4, 20);
    EnemyTakes(enemy, K(T::Bonus_Life));
    EnemyTakes(enemy, K(T::Bonus_UpTank));
    // Three lives, level 1 and no points are what the battle started with.
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 1);
    EXPECT_EQ(GameLevelProgress::score, 0);
}

// --- The boat on water.

TEST_F(Bonuses, ABoatCrossesARiverOpeningEachWaterCellAndClosingItBehind) {
    // A river two rows deep across the tank's way up (columns 8 and 9).
    for (int row = 14; row <= 15; ++row)
        for (int column = 6; column <= 11; ++column) Block(block::kWater, row, column);
    Frames(1);
    DriveOnto(K(T::Bonus_Korablik));
    stick->inputVector = {-1, 0, 0};
    Seconds(0.75);  // back to columns 8 and 9
    stick->inputVector = {0, 0, 1};
    bool opened = false, crossed = false;
    // At most four seconds of driving, so a tank stuck at the river fails the test and does not
    // hang it.
    for (int k = 0; k < 240 && !crossed; ++k) {
        Frames(1);
        const int32_t y = PlayerController::playerY;
        // Has to be looked at in every frame, because the cell reads 0 only while the boat is
        // there and is water again afterwards.
        opened = opened || Map::map.At(14, 8) == 0;
        // Water far from the boat stays water.
        ASSERT_EQ(Map::map.At(14, 11), block::kWater);
        // Well above the river's top row, 15, so the tank has left the water before the cells are
        // checked.
        crossed = y >= 19;
    }
    stick->inputVector = {};
    Frames(2);
    ASSERT_TRUE(crossed) << "the tank never got over";
    EXPECT_TRUE(opened);
    for (int row = 14; row <= 15; ++row)
        for (int column = 6; column <= 11; ++column)
            EXPECT_EQ(Map::map.At(row, column), block::kWater) << row << column;
}

// The boat's trigger reaches past the muzzle; the tank's own shots fly through it all the same.
TEST_F(Bonuses, WithTheBoatTheTanksOwnShotsStillGoOut) {
    DriveOnto(K(T::Bonus_Korablik));
    stick->inputVector = {0, 0, 1};  // face up
    Frames(1);
    stick->inputVector = {};
    Frames(1);
    // The shot goes in as a named input event, apart from the stick, which only turned the tank.
    PlayerInput::OnPlayerInput.Raise("Fire1");
    // Short enough for the bullet to be still in flight when it is counted.
    Seconds(0.3);
    int flying = 0;
    for (const Ref<GameObject>& b : AIMovement::bullets)
        if (GameObject* bullet = b.get(); bullet && bullet->activeSelf()) {
            ++flying;
            // 96 is three cells above the tank's centre, so a bullet held up close to the tank
            // would not pass.
            EXPECT_GT(bullet->transform().position().y, Centre(tank).y + 96);
        }
    EXPECT_EQ(flying, 1);
}

TEST_F(Bonuses, WithoutABoatTheRiverStopsTheTank) {
    for (int column = 6; column <= 11; ++column) Block(block::kWater, 14, column);
    Frames(1);
    stick->inputVector = {0, 0, 1};
    Seconds(2);
    EXPECT_LE(PlayerController::playerY, 13);
}

// --- The level's end.

TEST_F(Bonuses, TheSweepTakesEveryBonus) {
    GameObject* lying = BonusOn(K(T::Bonus_Life), {600, 600, 0});
    // One bonus still lies on the field and one is taken, and the sweep must destroy both. Refs
    // are used because raw pointers would dangle afterwards.
    Ref<GameObject> lyingRef = lying, takenRef = DriveOnto(K(T::Bonus_Kaska));
    GameLevelProgress::SweepBattlefield();
    Frames(1);
    EXPECT_FALSE(lyingRef.alive());
    EXPECT_FALSE(takenRef.alive());
    EXPECT_TRUE(BonusesManager::bonusSpawned.empty());
}

}  // namespace
}  // namespace mirello
