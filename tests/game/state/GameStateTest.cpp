/*
 * Checks the static game record without loading a scene: its starting values, the rule for a new
 * record, the key of a won level, the reset of the enemy counters and the diagnostics dump. The
 * tests write the static fields directly and call one function on them. The last test is of
 * another kind and steps the engine to see explosions removed by age and tag.
 */
#include <gtest/gtest.h>

#include "app/Records.hpp"
#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Diagnostics.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {

using GameState = testing::GameTest;

TEST_F(GameState, StartsWithTheValuesOfAFreshRun) {
    // No value means that no world was chosen yet, which differs from the "0" a lost game leaves.
    EXPECT_FALSE(GameLevelProgress::currWorld.has_value());
    EXPECT_EQ(GameLevelProgress::playerLifes, 3);
    EXPECT_EQ(GameLevelProgress::playerTankLevel, 1);
    EXPECT_EQ(GameLevelProgress::HiScore, 20000);
    EXPECT_EQ(GameLevelProgress::aiCount, 20);
    EXPECT_EQ(GameLevelProgress::adsCount, 3);
    EXPECT_TRUE(GameLevelProgress::RandomPermission);
    EXPECT_TRUE(GameLevelProgress::sounds);
    EXPECT_EQ(MenuNavigate::currLevelSelected, 1);
}

// Both comparisons are strict, so the lowest score that counts is one above the larger of the two:
// 20001 with nothing stored, 25001 with 25000 stored.
TEST_F(GameState, RecordNeedsToBeatBothTheStoredRecordAndTheFloor) {
    struct Case {
        int32_t stored, score;
        bool record;
    } cases[] = {
        {0, 20000, false},                            // exactly the floor is no record
        {0, 20001, true},     {25000, 25000, false},  // equal to the stored record is no record
        {25000, 25100, true}, {10000, 15000, false},  // above the stored record but below the floor
    };
    for (auto& c : cases) {
        GameLevelProgress::gameHiScore = c.stored;
        EXPECT_EQ(GameLevelProgress::IsNewRecord(c.score), c.record) << c.stored << " " << c.score;
    }
}

// There is no separator, but the world is the one last digit, so "12" is level 1 of world 2 and
// "355" is level 35 of world 5.
TEST_F(GameState, LevelPassedKeyIsLevelThenWorldDigit) {
    GameLevelProgress::currWorld = "2";
    EXPECT_EQ(GameLevelProgress::LevelPassedKey(1), "12");
    GameLevelProgress::currWorld = "5";
    EXPECT_EQ(GameLevelProgress::LevelPassedKey(35), "355");
}

TEST_F(GameState, EnemyCounterResetLeavesLivesAndScore) {
    GameLevelProgress::aiCount = 0;
    GameLevelProgress::AIAlive = 3;
    GameLevelProgress::AIalreadySpawned = 20;
    GameLevelProgress::ThirdAIDead = 4;
    // Score and lives are moved off their fresh 0 and 3, so a reset that reached too far would
    // show.
    GameLevelProgress::score = 1700;
    GameLevelProgress::playerLifes = 1;
    GameLevelProgress::ResetEnemyCounters();
    EXPECT_EQ(GameLevelProgress::aiCount, 20);
    EXPECT_EQ(GameLevelProgress::AIAlive, 0);
    EXPECT_EQ(GameLevelProgress::AIalreadySpawned, 0);
    EXPECT_EQ(GameLevelProgress::ThirdAIDead, 0);
    EXPECT_EQ(GameLevelProgress::score, 1700);
    EXPECT_EQ(GameLevelProgress::playerLifes, 1);
}

TEST_F(GameState, TheDumpCarriesEveryRecord) {
    RegisterStaticRecordDumps();
    GameLevelProgress::currWorld = "0";
    GameLevelProgress::lastWorld = "3";
    Json state = Diagnostics::State();
    EXPECT_EQ(state["GameLevelProgress"]["currWorld"], "0");
    EXPECT_EQ(state["GameLevelProgress"]["lastWorld"], "3");
    EXPECT_EQ(state["GameLevelProgress"]["playerLifes"], 3);
    // A field added to the dump has to raise this number too.
    EXPECT_EQ(state["GameLevelProgress"].size(), 26u);  // every field of the record
    EXPECT_TRUE(state["InitializeMenu"].contains("Aspect"));
    EXPECT_EQ(state["MenuNavigate"]["currLevelSelected"], 1);
}

}  // namespace mirello

#include "EngineHarness.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
using testing::EngineTest;

TEST_F(EngineTest, ExplosionsGoOneSecondAfterTheyAreFirstSeen) {
    // The menu component is the only one in this test, so the removal of the blasts is its work.
    testing::GameTest::WithStandIns(GameObject::Create("In-game Menu")->AddComponent<MenuNavigate>());
    Ref<GameObject> early = GameObject::Create("blast");
    early->SetTag("Blow");
    Frames(30);
    // First seen 30 frames after the early one, so it is half a second old when that one goes and
    // a full second old after 30 frames more.
    Ref<GameObject> late = GameObject::Create("blast");
    late->SetTag("Blow");
    // As old as the late blast, it shows that the removal goes by tag and not by age alone.
    Ref<GameObject> other = GameObject::Create("bullet");
    other->SetTag("Bullet");
    Frames(31);  // the first was first seen in frame 1, one second ago
    EXPECT_FALSE(early);
    EXPECT_TRUE(late);
    Frames(30);
    EXPECT_FALSE(late);
    EXPECT_TRUE(other);
}

}  // namespace mirello
