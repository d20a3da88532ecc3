/*
 * Drives enemy tanks through the engine's own frames and checks what they leave behind in the map
 * grid, the counters and the scene. Three fixtures build on one another: the base one lays an
 * empty 26 by 26 field and places tanks, one adds a spawner with its rosters, and one starts a
 * chase toward a chosen cell. Much of the state is static (the grids, the progress counters, the
 * lists of tanks, bullets and explosions), so tests that loop over cases call Fresh() and lay the
 * field again before each case. Time is counted at sixty frames a second, and timed checks usually
 * sit just before and just after the moment in question.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameHarness.hpp"
#include "game/bonuses/BonusesTrigger.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/BlowDestroyer.hpp"
#include "game/enemies/Rosters.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/LevelData.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInput.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceAI.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "game/weapons/BulletTrigger.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "scenes/Bullets.hpp"
#include "scenes/EnemyTanks.hpp"

namespace mirello {
namespace {
using testing::GameTest;

// Indices into EnemyTankTemplates(). The tank level is one higher, so kHeavy (2) is level 3 and is
// worth 300 points.
constexpr int kLight = 0, kFast = 1, kHeavy = 2, kArmoured = 3;

// Base fixture. Positions are in units of 32 per cell, so cell (10, 10) is (320, 320). A tank
// covers two by two cells: its anchor (x, y), the column to the right and the row below, which
// makes (10, 10) cover columns 10 to 11 and rows 9 to 10.
class Enemies : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Field(Grid(26, 26));
    }
    // Replaces both static grids and the size together, so that the bounds match the cells. Grid
    // and map access takes the row first: Set(11, 10, ...) is y = 11, x = 10.
    static void Field(const Grid& g) {
        Map::map = g;
        Map::mapFPlayer = g;
        Map::mapWidth = g.columns();
        Map::mapHeight = g.rows();
    }
    // A released enemy anchored at (x, y).
    static GameObject* Enemy(int kind, int32_t x, int32_t y) {
        // Instantiates straight from the template without the spawner, so AIAlive does not count
        // this tank; tests that check that counter set it themselves beforehand.
        return EnemyTankTemplates()[kind].Instantiate({kCellSize * x, kCellSize * y, 0});
    }
    // A released enemy whose own routines are stopped once it has started, so the test drives it.
    AIMovement* Held(int kind, int32_t x, int32_t y) {
        // The frame has to come before the stop: the tank's routines start in it, and stopping
        // them earlier would leave them to begin afterwards and steer the tank during the test.
        GameObject* tank = Enemy(kind, x, y);
        Frames(1);
        auto* m = tank->GetComponent<AIMovement>();
        m->StopAllRoutines();
        return m;
    }
    // Runs frames until the tank stands still at a cell corner or the time is up.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Heading is read from the picture, which turns on its own child object. 0 is down, 90 right,
    // 180 up and 270 left.
    static float Angle(AIMovement* m) { return m->AISprite->localRotation(); }
    static Vec3 At(AIMovement* m) { return m->transform().position(); }
    // A player's bullet placed on the tank's body.
    static GameObject* PlayerShot(GameObject* tank) {
        // The tank's position is the left edge of its footprint at half height, so 32 units to the
        // right is the centre of the two by two cells.
        GameObject* b = BulletTemplate().Instantiate(tank->transform().position() + Vec3{32, 0, 0});
        b->GetComponent<BulletController>()->playerOwner = true;
        return b;
    }
};

// --- Spawning.

TEST_F(Enemies, ReleasePauseShortensWithTheLevelNumber) {
    // The table follows 2 - 0.04 * level: level 1 gives 1.96 s, level 10 gives 1.6 s and level 35
    // gives 0.6 s.
    struct Case {
        int level;
        float seconds;
    } cases[] = {{1, 1.96f}, {5, 1.8f}, {10, 1.6f}, {15, 1.4f}, {20, 1.2f}, {25, 1.0f}, {30, 0.8f}, {35, 0.6f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SpawnManager::ReleasePause(c.level), c.seconds) << c.level;
}

// Adds a complete spawner setup. Tests call Build() first and then run frames, since the spawner
// creates its tanks and releases them over time.
class Spawning : public Enemies {
protected:
    SpawnManager* spawner = nullptr;
    GameObject* holder = nullptr;
    // Three spawn points along the top, the scene's rosters, the side panel's twenty icons.
    void Build(int level) {
        GameLevelProgress::currLevel = level;
        // The order of the points matters: the tests expect tanks to take index 1 first, then 2,
        // then 0, which is x = 12, 24, 0.
        for (int32_t x : {0, 12, 24}) {
            GameObject* point = GameObject::Create("Spawn");
            point->transform().SetPosition({kCellSize * x, kCellSize * 25, 0});
            Map::spawnObjects.emplace_back(point);
        }
        for (int k = 0; k < 20; ++k) InterfaceAI::InterfaceAIList.emplace_back(GameObject::Create("Icon"));
        holder = GameObject::Create("Spawner");
        spawner = holder->AddComponent<SpawnManager>();
        // The rosters go in before a frame has run, so they are in place by the time the spawner
        // builds its twenty tanks.
        FillRosters(*holder, *spawner);
    }
    // Seconds after the spawner started at which each release happened.
    std::vector<double> Releases(double until) {
        // Watches the release counter once a frame and notes the time whenever it has changed.
        // Frame f has already run when it is checked, hence f + 1: a release in the very first
        // frame is noted as 1/60 s. Times count from this call, so a later call measures from its
        // own start, and two releases in one frame would give one entry.
        std::vector<double> at;
        int32_t seen = GameLevelProgress::AIalreadySpawned;
        for (int f = 0; f < until * 60; ++f) {
            Frames(1);
            if (GameLevelProgress::AIalreadySpawned != seen) {
                seen = GameLevelProgress::AIalreadySpawned;
                at.push_back((f + 1) / 60.0);
            }
        }
        return at;
    }
};

TEST_F(Spawning, EveryLevelNumberHasTwentyEnemiesOfTheFourKinds) {
    Build(1);
    ASSERT_EQ(spawner->levels.size(), 35u);
    const auto& kinds = EnemyTankTemplates();
    for (size_t n = 0; n < 35; ++n) {
        ASSERT_EQ(spawner->levels[n]->tankTemplates.size(), 20u) << n + 1;
        // Compares addresses, not contents: a roster entry has to point at the shared template
        // itself.
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(spawner->levels[n]->tankTemplates[i], &kinds[EnemyRosters()[n][i]]) << n + 1 << " " << i;
    }
    // Each kind is its own tank level, with the hits its tint table covers.
    for (int kind = 0; kind < 4; ++kind) {
        GameObject* tank = kinds[kind].Instantiate();
        auto* t = tank->GetComponent<AITrigger>();
        EXPECT_EQ(t->tankLevel, kind + 1);
        Color tint;
        // Health 2 is the one value from 1 to 5 for which TintFor() returns false, so it is let
        // through here by name.
        EXPECT_TRUE(t->health == 2 || AIMovement::TintFor(t->health, tint)) << kind;
        EXPECT_EQ(tank->tag(), "Enemy");
        // The shield is the last child, so its index plus one is the number of children. A child
        // added behind it breaks this check.
        EXPECT_EQ(tank->childCount(), tank::kEnemyShield + 1);
        EXPECT_TRUE(tank->GetChild(tank::kEnemyShield)->GetComponent<Animator>()->HasParameter("shieldActive"));
        for (const char* p : {"BonusSpawn", "isMoving", "PistoletikOn"})
            EXPECT_TRUE(tank->GetComponent<Animator>()->HasParameter(p)) << p;
        EXPECT_NE(tank->GetChild(tank::kEnemyBoatCollider)->GetComponent<BoxCollider>(), nullptr);
        EXPECT_NE(tank->GetChild(tank::kEnemyBoatPicture)->GetComponent<SpriteRenderer>(), nullptr);
    }
}

TEST_F(Spawning, FirstReleaseAfterThePausePlusOneAndAHalfSeconds) {
    // The expected times are the pause plus 1.5 s: 1.96 + 1.5 = 3.46 for level 1 and 0.6 + 1.5 =
    // 2.1 for level 35. The tolerance is a frame and a half, because releases are noticed at frame
    // ends.
    for (auto [level, first] : {std::pair{1, 3.46}, {35, 2.1}}) {
        SCOPED_TRACE(level);
        Fresh();
        Field(Grid(26, 26));
        Build(level);
        auto at = Releases(4);
        ASSERT_FALSE(at.empty());
        EXPECT_NEAR(at[0], first, 1.5 / 60);
    }
}

TEST_F(Spawning, TwentyHiddenTanksAtSpawnPointsOneTwoZeroInTurn) {
    Build(1);
    Seconds(1.1);
    // At 1.1 s the whole roster already exists but is inactive; level 1 makes its first release at
    // about 3.46 s, so no tank should be showing yet.
    ASSERT_EQ(SpawnManager::tanks.size(), 20u);
    // Indexed by i % 3, so tank 0 stands at the middle point, tank 1 at the right one, tank 2 at
    // the left one and tank 3 at the middle again.
    const float xs[] = {12 * kCellSize, 24 * kCellSize, 0};
    for (size_t i = 0; i < 20; ++i) {
        GameObject* tank = SpawnManager::tanks[i].get();
        EXPECT_FALSE(tank->activeSelf()) << i;
        EXPECT_EQ(tank->transform().position().x, xs[i % 3]) << i;
    }
    // Level 1's roster: the eighth and sixteenth are fast tanks.
    EXPECT_EQ(SpawnManager::tanks[7]->GetComponent<AITrigger>()->tankLevel, 2);
    EXPECT_EQ(SpawnManager::tanks[0]->GetComponent<AITrigger>()->tankLevel, 1);
}

TEST_F(Spawning, FourOnTheFieldThenAKillReleasesAfterAFreshPass) {
    Build(1);
    // Twenty seconds would be time for more than four releases at level 1; the count stops at four
    // because that many tanks are alive.
    auto at = Releases(20);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(GameLevelProgress::AIAlive, 4);
    EXPECT_FALSE(spawner->permissionSpawn);
    // Icons vanish from the last one backward.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(InterfaceAI::InterfaceAIList[k]->activeSelf(), k < 16) << k;

    // Kills the first tank directly instead of shooting it, so the moment of death is known to the
    // frame and the next Releases() call measures from it.
    SpawnManager::tanks[0]->GetComponent<AITrigger>()->TriggerCode();
    const double T = SpawnManager::ReleasePause(1);
    auto after = Releases(2 * T + 1.6);
    ASSERT_EQ(after.size(), 1u);
    // For level 1 the window runs from 1.96 + 1.5 = 3.46 s to 2 * 1.96 + 1.5 = 5.42 s, with a
    // frame's tolerance at both ends. It is one pause wide because the kill can fall at any point
    // of the pass that is running, and the release needs a new pass after that.
    EXPECT_GE(after[0], T + 1.5 - 1.0 / 60);
    EXPECT_LE(after[0], 2 * T + 1.5 + 1.0 / 60);
}

TEST_F(Spawning, CarriersAreTheFourthSeventhTenthThirteenthAndSixteenth) {
    Build(1);
    Seconds(1.1);
    for (int i = 0; i < 20; ++i) {
        // Releases the twenty tanks by hand instead of waiting for the timer. Putting AIAlive back
        // to zero after each call keeps the live count from building up to the four that hold back
        // further releases.
        spawner->tankSetActive();
        GameLevelProgress::AIAlive = 0;
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* tank = SpawnManager::tanks[i].get();
        // Zero-based indices of the carriers, three apart. The flag that drops the bonus and the
        // animator's flag that shows it have to agree, so both are checked for the other tanks as
        // well.
        const bool carrier = i == 3 || i == 6 || i == 9 || i == 12 || i == 15;
        EXPECT_EQ(tank->GetComponent<AITrigger>()->bonus, carrier) << i;
        EXPECT_EQ(tank->GetComponent<Animator>()->GetBool("BonusSpawn"), carrier) << i;
    }
    EXPECT_EQ(spawner->curTank, 19);
    EXPECT_EQ(GameLevelProgress::AIalreadySpawned, 20);
    // A call after the last tank has to be harmless: the index stays on 19 and the counter on 20
    // instead of running past the list.
    spawner->tankSetActive();
    EXPECT_EQ(GameLevelProgress::AIalreadySpawned, 20);
}

TEST_F(Spawning, TooFewSpawnPointsIsLoggedAndPlaysWithWhatThereIs) {
    Build(1);
    // Keeps just the point at x = 0. The spawner has to report this in a single error line and put
    // all twenty tanks there instead of indexing points that do not exist.
    Map::spawnObjects.resize(1);
    LogCapture log;
    Seconds(1.1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("1 spawn points", LogLevel::Error));
    ASSERT_EQ(SpawnManager::tanks.size(), 20u);
    for (auto& tank : SpawnManager::tanks) EXPECT_EQ(tank->transform().position().x, 0);
}

TEST_F(Spawning, TheEndOfTheLevelSwitchesTheSpawnerOff) {
    Build(1);
    Seconds(0.5);
    // Set at 0.5 s, well before level 1's first release at 3.46 s. The five seconds that follow go
    // past that time, so a spawner still running would have raised the counter.
    GameLevelProgress::gameOverState = true;
    Seconds(5);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(GameLevelProgress::AIalreadySpawned, 0);
}

// --- Entrance, random movement and the gun.

TEST_F(Enemies, ANewTankIsSafeStillAndSilentForItsFirstSecond) {
    GameObject* tank = Enemy(kLight, 10, 10);
    auto* m = tank->GetComponent<AIMovement>();
    Seconds(0.9);
    EXPECT_TRUE(m->invul);
    EXPECT_EQ(At(m), (Vec3{320, 320, 0}));
    EXPECT_FALSE(m->bulletInUse->activeSelf());
    // Made a carrier by hand so that the test can tell whether a hit without effect also leaves
    // the bonus alone.
    tank->GetComponent<AITrigger>()->bonus = true;
    GameObject* shot = PlayerShot(tank);
    Frames(2);
    EXPECT_EQ(tank->GetComponent<AITrigger>()->health, 1);
    EXPECT_FALSE(tank->GetComponent<AITrigger>()->dead);
    // Nor does a carrier give up its bonus to a hit that did nothing.
    EXPECT_TRUE(tank->GetComponent<AITrigger>()->bonus);
    // The bullet has to go before the protection ends; left on the body it would hit as soon as
    // the first second is over.
    Destroy(shot);
    Seconds(0.2);
    EXPECT_FALSE(m->invul);
}

// A step is allowed when both cells that the footprint would newly cover hold the same code and
// that code is empty, forest or escalator. Two free codes that differ, such as empty beside
// forest, block the way just like a wall.
TEST_F(Enemies, RandomStepsNeedTwoCellsOfOneFreeCode) {
    using block::kEmpty, block::kForest, block::kEscalator, block::kWater, block::kBrick;
    struct Case {
        const char* direction;
        int32_t a, b;  // the two cells the footprint would newly cover
        bool moves;
    } cases[] = {
        {"top", kEmpty, kEmpty, true},         {"top", kForest, kForest, true},
        {"top", kEscalator, kEscalator, true}, {"top", kEmpty, kForest, false},
        {"top", kForest, kEscalator, false},   {"top", kEmpty, kWater, false},
        {"right", kEmpty, kEmpty, true},       {"right", kEmpty, kBrick, false},
        {"bot", kForest, kForest, true},       {"bot", kEscalator, kEmpty, false},
        {"left", kEmpty, kEmpty, true},        {"left", block::kEnemyBody, kEmpty, false},
    };
    // Anchor (10, 10): each direction's two new cells.
    struct Cells {
        int32_t x1, y1, x2, y2;
        Vec3 to;
    };
    // The cells follow from the footprint, columns 10 to 11 and rows 9 to 10: going up enters row
    // 11, right enters column 12, down enters row 8 and left enters column 9. The field `to` is
    // the anchor's position one cell further on.
    auto cells = [](const std::string& d) {
        if (d == "top") return Cells{10, 11, 11, 11, {320, 352, 0}};
        if (d == "right") return Cells{12, 10, 12, 9, {352, 320, 0}};
        if (d == "bot") return Cells{10, 8, 11, 8, {320, 288, 0}};
        return Cells{9, 10, 9, 9, {288, 320, 0}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << " " << c.a << "/" << c.b);
        Fresh();
        Grid g(26, 26);
        Cells k = cells(c.direction);
        g.Set(k.y1, k.x1, c.a);
        g.Set(k.y2, k.x2, c.b);
        Field(g);
        AIMovement* m = Held(kLight, 10, 10);
        // The direction and the steps left are set by hand, so no random draw decides this first
        // step.
        m->forRandom = c.direction;
        m->randomCounter = 8;
        m->RandomMovement();
        // One cell takes 0.25 s; the next step has not arrived anywhere yet.
        Seconds(0.4);
        // Uses the cell last arrived at and not the position. At 0.4 s a moving tank has finished
        // its first step (0.25 s) and is somewhere inside the second (due at 0.5 s).
        const Vec3 reached{kCellSize * m->startPosX, kCellSize * m->startPosY, 0};
        EXPECT_EQ(reached, c.moves ? k.to : (Vec3{320, 320, 0}));
    }
}

TEST_F(Enemies, RandomStepsStayInsideTheField) {
    // There are two ways to leave the field. The step itself may cross the edge, as going right
    // from x = 24, where the tank covers columns 24 to 25 and would enter 26. Or the footprint
    // already hangs over: at x = 25 its second column would be 26, and at y = 0 its lower row
    // would be -1.
    struct Case {
        const char* direction;
        int32_t x, y;
    } cases[] = {{"top", 10, 25}, {"top", 25, 10}, {"right", 24, 10}, {"right", 10, 0},
                 {"bot", 10, 1},  {"bot", 25, 10}, {"left", 0, 10},   {"left", 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << " at " << c.x << "," << c.y);
        Fresh();
        Field(Grid(26, 26));
        AIMovement* m = Held(kLight, c.x, c.y);
        m->forRandom = c.direction;
        m->RandomMovement();
        Seconds(0.4);
        EXPECT_EQ(At(m), (Vec3{kCellSize * c.x, kCellSize * c.y, 0}));
    }
}

TEST_F(Enemies, ARandomStepTurnsThePictureAndTheBoatAndWritesTheFootprint) {
    struct Case {
        const char* direction;
        float angle;
    } cases[] = {{"bot", 0}, {"right", 90}, {"top", 180}, {"left", 270}};
    // The boat picture is a child of its own and has to be turned along with the tank's picture,
    // or the two would point different ways.
    for (const Case& c : cases) {
        Fresh();
        Field(Grid(26, 26));
        AIMovement* m = Held(kLight, 10, 10);
        m->forRandom = c.direction;
        m->RandomMovement();
        EXPECT_FLOAT_EQ(Angle(m), c.angle) << c.direction;
        EXPECT_FLOAT_EQ(m->gameObject()->GetChild(tank::kEnemyBoatPicture)->transform().localRotation(), c.angle);
    }
    Fresh();
    Field(Grid(26, 26));
    // Starts one row lower so that the step ends with the anchor on (10, 10). The checks then read
    // the new footprint in rows 9 and 10 and the row it left, 8.
    AIMovement* m = Held(kLight, 10, 9);
    m->forRandom = "top";
    m->randomCounter = 4;
    m->RandomMovement();
    Seconds(0.3);  // a cell takes 0.25 s at speed 32
    // The step's end wrote the new footprint and started the next step upward.
    EXPECT_EQ(Map::map.At(10, 10), block::kEnemyAnchor);
    EXPECT_EQ(Map::map.At(9, 10), block::kEnemyBody);
    EXPECT_EQ(Map::map.At(10, 11), block::kEnemyBody);
    EXPECT_EQ(Map::map.At(9, 11), block::kEnemyBody);
    EXPECT_EQ(Map::map.At(8, 10), block::kEmpty);
    EXPECT_EQ(Map::map.At(8, 11), block::kEmpty);
    // One finished step takes one off the counter, 4 to 3.
    EXPECT_EQ(m->randomCounter, 3);
    EXPECT_EQ(m->changeState, 1);
}

TEST_F(Enemies, ABlockedTankTriesTheSameWayAgainThenTheNewOne) {
    Grid g(26, 26);
    g.Set(11, 10, block::kSteel);  // above the tank
    Field(g);
    AIMovement* m = Held(kLight, 10, 10);
    m->forRandom = "top";
    m->randomCounter = 8;
    m->RandomMovement();
    Seconds(0.5);
    EXPECT_EQ(At(m), (Vec3{320, 320, 0}));
    // The first try is still waiting out its second at 0.5 s, so no step has been counted yet.
    EXPECT_EQ(m->changeState, 0);
    // After a second the same way is tried again (a step counted) and a new way is drawn.
    Seconds(0.6);
    EXPECT_EQ(m->changeState, 1);
    EXPECT_EQ(m->randomCounter, 8);
    const std::string drawn = m->forRandom;
    EXPECT_EQ(At(m), (Vec3{320, 320, 0}));
    // The picture still shows the old way although forRandom may already hold another; the drawn
    // direction is applied at the following try.
    EXPECT_FLOAT_EQ(Angle(m), 180);
    // The second try waits its second too; only then does the drawn way count.
    Seconds(1.0);
    EXPECT_EQ(m->changeState, 2);
    // The draw may give "top" again, in which case the angle rightly stays at 180 and there is
    // nothing to compare.
    if (drawn != "top") {
        EXPECT_NE(Angle(m), 180.0f);
    }
}

TEST_F(Enemies, OneBulletPerEnemyAndTheFasterBulletFromLevelThree) {
    struct Case {
        int kind;
        float speed;
    } cases[] = {{kLight, 60}, {kFast, 60}, {kHeavy, 80}, {kArmoured, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Fresh();
        Field(Grid(26, 26));
        AIMovement* m = Held(c.kind, 10, 10);
        ASSERT_TRUE(m->bulletInUse);
        auto* bullet = m->bulletInUse->GetComponent<BulletController>();
        EXPECT_TRUE(bullet->AIOwner);
        EXPECT_EQ(bullet->bulletSpeed, c.speed);
        // The static list gains one bullet for the tank; firing reuses that object instead of
        // creating more.
        EXPECT_EQ(AIMovement::bullets.size(), 1u);
    }
    AIMovement* m = Held(kLight, 5, 20);
    m->forRandom = "right";
    m->RandomMovement();  // turns to 90°, the way a bullet counts as 270°
    // RandomMovement() has also started the drive to the next cell. Stopping it keeps the tank in
    // place, so the muzzle can be worked out from its position.
    m->StopAllRoutines();
    m->Fire();
    GameObject* b = m->bulletInUse.get();
    ASSERT_TRUE(b->activeSelf());
    EXPECT_FLOAT_EQ(b->transform().rotation(), 270);
    const Vec3 first = b->transform().position();
    // The muzzle: 30 units ahead of the picture's centre.
    EXPECT_NEAR(first.x, At(m).x + 32 + 30, 0.01);
    EXPECT_NEAR(first.y, At(m).y, 0.01);
    Frames(1);
    const Vec3 moved = b->transform().position();
    EXPECT_GT(moved.x, first.x);
    m->Fire();  // still flying: skipped, the bullet stays where it flew
    EXPECT_EQ(b->transform().position(), moved);
}

TEST_F(Enemies, EnemiesFireOnTheirOwnAfterTheFirstSecond) {
    // A fixed seed makes the drawn directions and firing times the same in each run, which the
    // lower limit on the shots relies on.
    Random::Seed(5);
    GameObject* tank = Enemy(kLight, 10, 20);
    auto* m = tank->GetComponent<AIMovement>();
    int shots = 0;
    bool wasFlying = false;
    for (int f = 0; f < 60 * 12; ++f) {
        Frames(1);
        GameObject* b = m->bulletInUse.get();
        // No camera in a test: a bullet that leaves the field is ended here.
        const Vec3 p = b->transform().position();
        // 832 is 26 cells of 32 units. The bullet has to be ended because Fire() is skipped while
        // it flies; a bullet gone for good would leave the tank with a single shot.
        if (b->activeSelf() && (p.x < 0 || p.y < 0 || p.x > 832 || p.y > 832)) b->SetActive(false);
        const bool flying = b->activeSelf();
        // Counts the change from inactive to active, so one bullet in flight over many frames is
        // one shot.
        if (flying && !wasFlying) ++shots;
        wasFlying = flying;
    }
    EXPECT_GE(shots, 3);
    // And it roamed.
    EXPECT_NE(At(m), (Vec3{320, 640, 0}));
}

TEST_F(Enemies, ATimeStopHoldsTheEnemiesAndTheirGuns) {
    GameObject* tank = Enemy(kLight, 10, 10);
    Seconds(1.5);
    auto* m = tank->GetComponent<AIMovement>();
    // Held as the time-stop bonus holds them: the step under way ends, then nothing moves or fires.
    GameLevelProgress::timeStop = true;
    GameLevelProgress::RandomPermission = false;
    // Twice the 0.25 s a cell takes, so the step already under way has ended before the position
    // is noted.
    Seconds(0.5);
    const Vec3 held = At(m);
    // Puts away a bullet fired before the stop; an active bullet later on can then only be a new
    // shot.
    m->bulletInUse->SetActive(false);
    for (int k = 0; k < 3 * 60; ++k) {
        Frames(1);
        ASSERT_EQ(At(m), held) << k;
        ASSERT_FALSE(m->bulletInUse->activeSelf()) << k;
    }
    // RandomPermission is left false; clearing timeStop is enough here for the tank to move again.
    GameLevelProgress::timeStop = false;
    Seconds(1);
    EXPECT_NE(At(m), held);
}

TEST_F(Enemies, TouchingWaterDrawsANewDirection) {
    AIMovement* m = Held(kLight, 10, 10);
    // The counter shows the redraw better than the direction does, because the draw may return
    // "top" again. A value of 3 differs from the 8 that a new draw sets.
    m->forRandom = "top";
    m->randomCounter = 3;
    GameObject* water = GameObject::Create("water");
    water->SetTag("Water");
    water->transform().SetPosition({352, 336, 0});
    water->AddComponent<BoxCollider>();
    Seconds(0.05);
    // The redraw does not come at once: after three frames the counter is still 3, and by the
    // ninth it is 8.
    EXPECT_EQ(m->randomCounter, 3);
    Seconds(0.1);
    EXPECT_EQ(m->randomCounter, 8);
}

// For health 2 the function reports that there is no tint, and the caller then leaves the
// picture's colour as it was.
TEST_F(Enemies, TintByHealth) {
    struct Case {
        int32_t health;
        bool tinted;
        Color colour;
    } cases[] = {{5, true, {0.05f, 1, 0, 1}},
                 {4, true, {0.45f, 0.8f, 0.4f, 1}},
                 {3, true, {1, 1, 0.4f, 1}},
                 {2, false, {}},
                 {1, true, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        // Starts from a colour that is not in the table, so a call that returned true without
        // writing the result would be noticed.
        Color out{0.2f, 0.2f, 0.2f, 0.2f};
        EXPECT_EQ(AIMovement::TintFor(c.health, out), c.tinted) << c.health;
        if (c.tinted) {
            EXPECT_EQ(out, c.colour) << c.health;
        }
    }
}

TEST_F(Enemies, InvulEnemyHoldsFiveSecondsThenDropsTheShield) {
    GameObject* tank = Enemy(kLight, 10, 10);
    // Waits until the protection of the first second is over, so that what is measured below comes
    // from InvulEnemy() alone.
    Seconds(1.1);
    auto* m = tank->GetComponent<AIMovement>();
    auto* shield = tank->GetChild(tank::kEnemyShield)->GetComponent<Animator>();
    shield->SetBool("shieldActive", true);
    // The test switches on the shield's picture itself, while the routine sets invul and clears
    // both at the end. The checks at 4.9 s and 5.1 s enclose the five seconds.
    m->StartRoutine(m->InvulEnemy());
    Seconds(4.9);
    EXPECT_TRUE(m->invul);
    EXPECT_TRUE(shield->GetBool("shieldActive"));
    Seconds(0.2);
    EXPECT_FALSE(m->invul);
    EXPECT_FALSE(shield->GetBool("shieldActive"));
}

// --- Hits, death and the score.

TEST_F(Enemies, AKillGivesAHundredTimesTheTankLevelAndCountsItsKind) {
    struct Case {
        int kind;
        int32_t hits;
        // Points at the static counter that a kill of this kind has to raise.
        int32_t* counter;
    } cases[] = {{kLight, 1, &GameLevelProgress::FirstAIDead},
                 {kFast, 1, &GameLevelProgress::SecondAIDead},
                 {kHeavy, 3, &GameLevelProgress::ThirdAIDead},
                 {kArmoured, 4, &GameLevelProgress::FourthAIDead}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Fresh();
        Field(Grid(26, 26));
        GameLevelProgress::AIAlive = 1;
        GameObject* tank = Enemy(c.kind, 10, 10);
        Seconds(1.1);
        auto* t = tank->GetComponent<AITrigger>();
        // Stops the drive so that the tank stays put and the explosion's place can be compared
        // with it.
        tank->GetComponent<AIMovement>()->StopAllRoutines();
        // Each call is one hit. The flag is checked before the hit, so a tank that died one hit
        // too early fails here.
        for (int32_t k = 0; k < c.hits; ++k) {
            EXPECT_FALSE(t->dead);
            t->TriggerCode();
        }
        const Vec3 at = tank->transform().position();
        EXPECT_TRUE(t->dead);
        EXPECT_EQ(GameLevelProgress::score, 100 * (c.kind + 1));
        EXPECT_EQ(*c.counter, 1);
        EXPECT_EQ(GameLevelProgress::AIAlive, 0);
        // aiCount runs down from twenty, while the counters per kind run up.
        EXPECT_EQ(GameLevelProgress::aiCount, 19);
        // The popup shows the points, the explosion stands a cell right and is listed.
        ASSERT_EQ(AITrigger::blowList.size(), 1u);
        EXPECT_EQ(AITrigger::blowList[0]->transform().position(), at + (Vec3{32, 0, 0}));
        EXPECT_TRUE(AITrigger::blowList[0]->GetComponent<BlowDestroyer>()->permissionSoundAIDie);
        GameObject* popup = GameObject::Find("Score");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetComponentInChildren<TextMesh>()->text, std::to_string(100 * (c.kind + 1)));
        // The popup goes after a second, the tank after five.
        Seconds(1.1);
        EXPECT_EQ(GameObject::Find("Score"), nullptr);
        EXPECT_TRUE(tank->activeSelf());
        Seconds(4);
        EXPECT_FALSE(tank->activeSelf());
    }
}

// A heavy tank starts with health 3, which is yellow. At 2 there is no tint, so the yellow stays;
// at 1 it turns white, and the third hit brings it to 0.
TEST_F(Enemies, ThreeHitsTintYellowThenUnchangedThenWhiteThenKill) {
    GameObject* tank = Enemy(kHeavy, 10, 10);
    Seconds(1.1);
    auto* t = tank->GetComponent<AITrigger>();
    auto* picture = tank->GetChild(tank::kPicture)->GetComponent<SpriteRenderer>();
    EXPECT_EQ(picture->color, (Color{1, 1, 0.4f, 1}));
    t->TriggerCode();
    EXPECT_EQ(picture->color, (Color{1, 1, 0.4f, 1}));
    t->TriggerCode();
    EXPECT_EQ(picture->color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(t->dead);
    t->TriggerCode();
    EXPECT_TRUE(t->dead);
}

TEST_F(Enemies, ACarrierDropsItsBonusAtTheFirstHitOnly) {
    // The armoured kind takes four hits, so it survives the first one and the lost bonus cannot be
    // put down to its death.
    GameObject* tank = Enemy(kArmoured, 10, 10);
    Seconds(1.1);
    auto* t = tank->GetComponent<AITrigger>();
    auto* look = tank->GetComponent<Animator>();
    t->bonus = true;
    look->SetBool("BonusSpawn", true);
    t->TriggerCode();
    EXPECT_FALSE(t->bonus);
    EXPECT_FALSE(look->GetBool("BonusSpawn"));
    EXPECT_FALSE(t->dead);
}

TEST_F(Enemies, APlayersBulletHitsOnceEachStepAndAnEnemysNever) {
    for (bool enemyBullet : {false, true}) {
        SCOPED_TRACE(enemyBullet);
        Fresh();
        Field(Grid(26, 26));
        GameObject* tank = Enemy(kArmoured, 10, 10);
        Seconds(1.1);
        auto* m = tank->GetComponent<AIMovement>();
        m->StopAllRoutines();
        GameObject* shot = PlayerShot(tank);
        auto* bullet = shot->GetComponent<BulletController>();
        // A speed of zero keeps the bullet on the body, so the contact lasts over several physics
        // steps.
        bullet->bulletSpeed = 0;
        // Overwrites the ownership that PlayerShot() set, so both cases differ in nothing but the
        // owner.
        bullet->AIOwner = enemyBullet;
        bullet->playerOwner = !enemyBullet;
        // Held on the body (its own contact rules would end it): every physics step of the
        // contact is one more hit, four for the armoured tank.
        Destroy(shot->GetComponent<BulletTrigger>());
        Frames(10);
        auto* t = tank->GetComponent<AITrigger>();
        EXPECT_EQ(t->dead, !enemyBullet);
        // The player's bullet has to leave health at exactly 0, not below it; the enemy's leaves
        // the full 4.
        EXPECT_EQ(t->health, enemyBullet ? 4 : 0);
    }
}

TEST_F(Enemies, ThePlayersShotThroughTheFireButtonKillsAnEnemy) {
    Grid g(26, 26);
    Field(g);
    // Cell (8, 1), straight below the enemy at (8, 12), so a shot upward meets it. Here the shot
    // goes through the input event, the player's gun, the flight and the contact, where other
    // tests call TriggerCode().
    GameObject* player = PlaceTank({256, 32, 0});
    GameObject* tank = Enemy(kLight, 8, 12);
    Seconds(1.1);
    tank->GetComponent<AIMovement>()->StopAllRoutines();
    Frames(15);
    PlayerInput::OnPlayerInput.Raise("Fire1");
    Seconds(2);
    EXPECT_TRUE(tank->GetComponent<AITrigger>()->dead);
    EXPECT_EQ(GameLevelProgress::score, 100);
    EXPECT_EQ(GameLevelProgress::FirstAIDead, 1);
    EXPECT_EQ(GameLevelProgress::aiCount, 19);
    (void)player;
}

TEST_F(Enemies, TheGrenadeKillsWithoutPointsAndSparesTheShielded) {
    // These tanks did not come from the spawner, so the live count is set to match the two on the
    // field.
    GameLevelProgress::AIAlive = 2;
    GameObject* open = Enemy(kLight, 4, 10);
    GameObject* shielded = Enemy(kLight, 14, 10);
    Seconds(1.1);
    auto* shieldedMove = shielded->GetComponent<AIMovement>();
    // Set by hand, since the protection of the first second has already run out by now.
    shieldedMove->invul = true;
    auto* a = open->GetComponent<AITrigger>();
    auto* b = shielded->GetComponent<AITrigger>();
    // A grenade an enemy picked up does nothing to the others.
    a->DieAI(BonusesTrigger::Types::Bonus_DestroyAI, false);
    EXPECT_FALSE(a->dead);
    // Another kind does nothing either.
    a->DieAI(BonusesTrigger::Types::Bonus_Life, true);
    EXPECT_FALSE(a->dead);
    for (AITrigger* t : {a, b}) t->DieAI(BonusesTrigger::Types::Bonus_DestroyAI, true);
    EXPECT_TRUE(a->dead);
    EXPECT_FALSE(b->dead);
    // A grenade kill still lowers the live and remaining counts and shows a popup, but adds
    // neither points nor a kill of its kind.
    EXPECT_EQ(GameLevelProgress::score, 0);
    EXPECT_EQ(GameLevelProgress::FirstAIDead, 0);
    EXPECT_EQ(GameLevelProgress::AIAlive, 1);
    EXPECT_EQ(GameLevelProgress::aiCount, 19);
    EXPECT_NE(GameObject::Find("Score"), nullptr);
    // The dead tank's flag is true again after its death, while the shielded tank did not die and
    // so still carries false.
    EXPECT_TRUE(a->giveScore);
    // The shielded one keeps the grenade's mark: its later death gives nothing either.
    EXPECT_FALSE(b->giveScore);
    // With the shield gone an ordinary hit kills the tank, and the mark left by the grenade still
    // withholds the points.
    shieldedMove->invul = false;
    b->TriggerCode();
    EXPECT_TRUE(b->dead);
    EXPECT_EQ(GameLevelProgress::score, 0);
    EXPECT_EQ(GameLevelProgress::FirstAIDead, 0);
}

TEST_F(Enemies, DeathClearsItsCellsAtOnceAndEveryEnemysAQuarterSecondLater) {
    GameObject* dying = Enemy(kLight, 4, 10);
    GameObject* living = Enemy(kLight, 14, 10);
    Seconds(1.1);
    // The tanks have been moving for just 0.1 s of the 0.25 s a step takes, so they have not
    // reached a new cell and their footprints are still those of the starting cells.
    for (GameObject* tank : {dying, living}) tank->GetComponent<AIMovement>()->StopAllRoutines();
    Frames(2);
    // Row first: (10, 4) is the anchor at x = 4, y = 10, and (9, 5) is the lower right cell of the
    // same footprint.
    ASSERT_EQ(Map::map.At(10, 4), block::kEnemyAnchor);
    ASSERT_EQ(Map::map.At(9, 5), block::kEnemyBody);
    ASSERT_EQ(Map::map.At(10, 14), block::kEnemyAnchor);
    // An enemy's cell the living tank no longer stands on stays written until the clean-up.
    Map::map.Set(20, 20, block::kEnemyBody);
    dying->GetComponent<AITrigger>()->TriggerCode();
    EXPECT_EQ(Map::map.At(10, 4), block::kEmpty);
    EXPECT_EQ(Map::map.At(9, 5), block::kEmpty);
    Seconds(0.2);
    EXPECT_EQ(Map::map.At(20, 20), block::kEnemyBody);
    Seconds(0.1);
    EXPECT_EQ(Map::map.At(20, 20), block::kEmpty);
    // The living tank writes its footprint again at its next step.
    Frames(2);
    // The clean-up wipes the living tank's cells too, so they have to be written again; the dead
    // tank's stay empty.
    EXPECT_EQ(Map::map.At(10, 14), block::kEnemyAnchor);
    EXPECT_EQ(Map::map.At(10, 4), block::kEmpty);
}

TEST_F(Enemies, AWreckDrivesNoFurtherAndMarksNoCells) {
    GameObject* tank = Enemy(kLight, 10, 10);
    Seconds(1.3);  // on its way
    auto* m = tank->GetComponent<AIMovement>();
    tank->GetComponent<AITrigger>()->TriggerCode();
    // The tank died in mid-step, so this position lies between cells and has to stay that way.
    const Vec3 fell = At(m);
    // Four seconds stay below the five after which the wreck is switched off, so it is an active
    // object throughout.
    for (int k = 0; k < 60 * 4; ++k) {
        Frames(1);
        ASSERT_EQ(At(m), fell) << k;
        for (int32_t row = 0; row < 26; ++row)
            for (int32_t column = 0; column < 26; ++column) {
                const int32_t code = Map::map.At(row, column);
                // The clean-up runs a quarter second after every step of the wreck.
                if (k > 20) {
                    ASSERT_TRUE(code != block::kEnemyAnchor && code != block::kEnemyBody) << k;
                }
            }
    }
}

// The anchor changes on arrival, in both directions. At 340 the tank is 10.6 cells along and still
// counts as 10; on the way back at 332 it is 10.4 cells along and still counts as 11. Rounding the
// position, whether down, up or to the nearest cell, would fail one of the two checks.
TEST_F(Enemies, TheFootprintFollowsOnlyOnceTheTankHasArrived) {
    AIMovement* m = Held(kLight, 10, 10);
    auto* t = m->gameObject()->GetComponent<AITrigger>();
    m->transform().SetPosition({320 + 20, 320, 0});
    Frames(1);
    EXPECT_EQ(t->thisX, 10);
    m->transform().SetPosition({352, 320, 0});
    Frames(1);
    EXPECT_EQ(t->thisX, 11);
    EXPECT_EQ(Map::map.At(10, 11), block::kEnemyAnchor);
    EXPECT_EQ(Map::map.At(10, 10), block::kEmpty);
    // Going back left the anchor moves as soon as the tank has left the cell's right part.
    m->transform().SetPosition({352 - 20, 320, 0});
    Frames(1);
    EXPECT_EQ(t->thisX, 11);
    m->transform().SetPosition({320, 320, 0});
    Frames(1);
    EXPECT_EQ(t->thisX, 10);
}

TEST_F(Enemies, TheSweepTakesTanksBulletsAndExplosions) {
    GameObject* tank = Enemy(kLight, 4, 10);
    // Listed by hand, because the sweep is expected to find tanks through this list and this one
    // was made without the spawner.
    SpawnManager::tanks.emplace_back(tank);
    Seconds(1.1);
    tank->GetComponent<AITrigger>()->TriggerCode();
    // These references turn false once their object is destroyed, which shows that the sweep ends
    // the objects and does not merely empty the lists.
    const Ref<GameObject> refs[] = {tank, tank->GetComponent<AIMovement>()->bulletInUse, AITrigger::blowList.at(0)};
    GameLevelProgress::SweepBattlefield();
    Frames(1);
    EXPECT_TRUE(SpawnManager::tanks.empty());
    EXPECT_TRUE(AIMovement::bullets.empty());
    EXPECT_TRUE(AITrigger::blowList.empty());
    for (const Ref<GameObject>& gone : refs) EXPECT_FALSE(gone);
}

// --- Pursuit.

TEST_F(Enemies, TheStateTimerThatFiresLastDecidesTheTarget) {
    // The tank's start draws the player's timer (6 to 19 s) and then the base's (12 to 39 s): a seed
    // for each order.
    struct Draw {
        uint64_t seed;
        int32_t player, base;
    };
    // Repeats the tank's two draws for a seed on a copy of the shared generator. The order has to
    // match the tank's start, player first and then base, or the predicted times belong to the
    // wrong timers.
    auto draws = [](uint64_t seed) {
        RandomGenerator g;
        Random::Seed(seed);
        g = Random::Shared();
        const int32_t player = g.Range(6, 19);
        return Draw{seed, player, g.Range(12, 39)};
    };
    std::vector<Draw> cases;
    for (bool playerLast : {true, false})
        for (uint64_t seed = 1; seed < 10000; ++seed) {
            Draw d = draws(seed);
            // Takes the first seed for each order. Equal times are passed over, since both timers
            // would then fire together and the test could not say which one comes last.
            if (d.player != d.base && (d.player > d.base) == playerLast) {
                cases.push_back(d);
                break;
            }
        }
    ASSERT_EQ(cases.size(), 2u);
    for (const Draw& d : cases) {
        SCOPED_TRACE(::testing::Message() << "player " << d.player << " s, base " << d.base << " s");
        Fresh();
        Field(Grid(26, 26));
        // Seeded right before the tank is made; another draw in between would shift its timers
        // away from the predicted ones.
        Random::Seed(d.seed);
        GameObject* tank = Enemy(kLight, 10, 10);
        auto* m = tank->GetComponent<AIMovement>();
        Frames(1);
        // With the player's timer at 8 s and the base's at 15 s, the state is read at about 7.9 s
        // (random), 8.1 s (player) and 15.1 s (base).
        const int32_t first = std::min(d.player, d.base), last = std::max(d.player, d.base);
        Seconds(first - 0.1);
        EXPECT_EQ(m->AIState, AIMovement::states::random);
        Seconds(0.2);
        EXPECT_EQ(m->AIState, d.player < d.base ? AIMovement::states::targetPlayer : AIMovement::states::targetBase);
        Seconds(last - first);
        EXPECT_EQ(m->AIState, d.player > d.base ? AIMovement::states::targetPlayer : AIMovement::states::targetBase);
    }
}

// Fixture for chases that start at a known moment instead of waiting for the state timers.
class Pursuit : public Enemies {
protected:
    // A pursuer at (x, y) chasing the player's cell (tx, ty), its own routines stopped.
    AIMovement* Chase(int32_t x, int32_t y, int32_t tx, int32_t ty) {
        AIMovement* m = Held(kLight, x, y);
        Frames(1);  // its footprint is in the grid
        // The player's static cell has to agree with the target handed to SetWeight(), and both it
        // and the state are set before the routine starts, because the routine runs at once up to
        // its first wait.
        PlayerController::playerX = tx;
        PlayerController::playerY = ty;
        m->AIState = AIMovement::states::targetPlayer;
        m->StartRoutine(m->SetWeight(x, y, tx, ty));
        return m;
    }
};

TEST_F(Pursuit, StepsDownTheWeightsToTheTarget) {
    AIMovement* m = Chase(4, 10, 16, 10);
    // Twelve cells at a quarter second each; the last one is not driven onto.
    Seconds(3.5);
    // The tank stops at x = 14, where it covers columns 14 to 15 and stands right beside the
    // player's columns 16 to 17.
    EXPECT_EQ(At(m), (Vec3{kCellSize * 14, 320, 0}));
    EXPECT_FLOAT_EQ(Angle(m), 90);
    EXPECT_EQ(m->changeState, 0);
    EXPECT_FALSE(m->gameObject()->GetComponent<Animator>()->GetBool("isMoving"));
}

// Targets lie two cells away, so the two footprints touch. The tank has nowhere to go but still
// has to face the player.
TEST_F(Pursuit, NextToItsTargetATankTurnsTowardItAndStays) {
    struct Case {
        int32_t tx, ty;
        float angle;
    } cases[] = {{12, 10, 90}, {10, 12, 180}, {8, 10, 270}, {10, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Fresh();
        Field(Grid(26, 26));
        AIMovement* m = Chase(10, 10, c.tx, c.ty);
        Seconds(1);
        EXPECT_EQ(At(m), (Vec3{320, 320, 0}));
        EXPECT_FLOAT_EQ(Angle(m), c.angle);
        EXPECT_EQ(m->changeState, 0);
    }
}

TEST_F(Pursuit, AHemmedInTargetSendsThePursuerBackToRandomMovesAfterTenSteps) {
    Grid g(26, 26);
    // A steel ring round the player's cells (20..21, 19..20).
    for (int32_t x = 19; x <= 22; ++x)
        for (int32_t y = 18; y <= 21; ++y)
            if (x == 19 || x == 22 || y == 18 || y == 21) g.Set(y, x, block::kSteel);
    Field(g);
    AIMovement* m = Chase(4, 10, 20, 20);
    // With no way through, one try is made per frame and changeState counts them. The tenth sets
    // it back to 0 and hands over to random movement with eight steps.
    for (int step = 1; step <= 9; ++step) {
        Frames(1);
        EXPECT_EQ(At(m), (Vec3{128, 320, 0})) << step;
        EXPECT_EQ(m->changeState, step) << step;
    }
    Frames(1);
    EXPECT_EQ(m->changeState, 0);
    EXPECT_EQ(m->randomCounter, 8);
    // Random steps again: the tank leaves its cell in the drawn direction (the field is open).
    Seconds(0.5);
    EXPECT_NE(At(m), (Vec3{128, 320, 0}));
}

// The base differs from the player as a target: two rows above it the tank does drive down, from
// (8, 3) to (8, 1), in about 0.5 s, where a tank chasing the player at that distance would stay
// and turn.
TEST_F(Pursuit, HeadingForTheBaseATankAboveItDropsTwoRowsAndFacesRight) {
    AIMovement* m = Held(kLight, 8, 3);
    Frames(1);
    m->AIState = AIMovement::states::targetBase;
    m->StartRoutine(m->SetWeight(8, 3, 8, 1));
    Seconds(0.7);
    EXPECT_EQ(At(m), (Vec3{256, 32, 0}));
    EXPECT_FLOAT_EQ(Angle(m), 90);
}

TEST_F(Pursuit, DebugLabelsShowEachMapUntilTheNextStep) {
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        Fresh();
        Field(Grid(26, 26));
        AIMovement* m = Held(kLight, 4, 10);
        Frames(1);
        m->check = check;
        PlayerController::playerX = 16;
        PlayerController::playerY = 10;
        m->AIState = AIMovement::states::targetPlayer;
        m->StartRoutine(m->SetWeight(4, 10, 16, 10));
        // Checked without running a frame, as the labels appear while the routine is being
        // started. There is one per cell, 26 * 26 = 676.
        EXPECT_EQ(AIMovement::sadasd.size(), check ? 676u : 0u);
        if (check) {
            // Labels are stored row by row, so row 10, column 16 is index 276. The target has
            // weight 0, and a cell without a weight shows -1.
            GameObject* target = AIMovement::sadasd[10 * 26 + 16].get();
            EXPECT_EQ(target->transform().position(), (Vec3{16 * 32 + 16, 320, 0}));
            EXPECT_EQ(target->GetComponentInChildren<TextMesh>()->text, "0");
            EXPECT_EQ(AIMovement::sadasd[0]->GetComponentInChildren<TextMesh>()->text, "-1");
        }
        // Copies the references, because the static list is filled anew for the next map and the
        // old labels could not be looked up there.
        std::vector<Ref<GameObject>> first = AIMovement::sadasd;
        Seconds(0.3);  // the first step has arrived and the next map is shown
        for (auto& label : first) EXPECT_FALSE(label);
        EXPECT_EQ(AIMovement::sadasd.size(), check ? 676u : 0u);
    }
}

TEST_F(Pursuit, TheDebugFlagTurnsLabelsOnForEveryEnemy) {
    // The flag is read while a tank is being created, so no frame is needed, and a tank made after
    // it is cleared has no labels.
    AIMovement::debugAI = true;
    GameObject* tank = Enemy(kFast, 4, 10);
    EXPECT_TRUE(tank->GetComponent<AIMovement>()->check);
    AIMovement::debugAI = false;
    EXPECT_FALSE(Enemy(kFast, 14, 10)->GetComponent<AIMovement>()->check);
}

}  // namespace
}  // namespace mirello
