/*
 * Drives the player's tank over a 26 x 26 grid and checks, frame by frame, where it stands, which
 * way it faces, which cells it marks and which cells it holds to be passable. A test writes the
 * stick's vector through Stick, runs frames, and reads the result from the tank, the animator and
 * the static grids. The grids, the anchor cell and the leave to act are static and shared by the
 * whole game, so tests whose cases must start alike call Fresh, then lay their walls, then place
 * the tank. Later tests cover the escalator's slide, pausing, the keys and the lit direction
 * buttons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/StoredKeys.hpp"
#include "base/Tags.hpp"
#include "game/GameHarness.hpp"
#include "game/map/Map.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ReleaseManager.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/TankLayout.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello {
namespace {
using testing::GameTest;

// 128 units a second over 60 frames is about 2.133 units a frame.
constexpr float kPerFrame = 4 * 32 / 60.0f;  // four cells a second
constexpr float kNear = 1e-3f;

class PlayerMovementTest : public GameTest {
protected:
    Joystick* stick = nullptr;
    GameObject* tank = nullptr;
    PlayerController* pc = nullptr;

    // The grids must have their size before a tank is placed, because the tank writes its
    // footprint into Map::map. mapFPlayer is a second grid, which keeps the ground under the tank,
    // such as an escalator, readable while Map::map holds the tank's own mark.
    void SetUp() override {
        GameTest::SetUp();
        Map::map = Grid(26, 26);
        Map::mapFPlayer = Grid(26, 26);
        Map::mapWidth = Map::mapHeight = 26;
        GameObject* o = GameObject::Create("Joystick");
        o->SetTag(tags::kJoystick);
        stick = WithStandIns(o->AddComponent<Joystick>());
    }
    // Driving is the subject here, not the entrance that holds the tank for its first second.
    void PlaceTank(Vec3 at) {
        // Both pointers change with each call, so a loop that places a new tank must not keep
        // older copies of them.
        tank = GameTest::PlaceTank(at);
        pc = tank->GetComponent<PlayerController>();
    }
    // The vertical axis travels in z; y stays 0.
    void Stick(float h, float v) { stick->inputVector = {h, 0, v}; }
    Vec3 At() const { return tank->transform().position(); }
    // Adding 360 before fmod brings negative angles into the range from 0 up to 360: -90 becomes
    // 270, which is right. Up is 0, left 90 and down 180.
    float Facing() const { return std::fmod(tank->GetChild(tank::kPicture)->transform().rotation() + 360, 360); }
    // Takes the row first, then the column, and lays a brick (code 1).
    static void Wall(int row, int column) { Map::map.Set(row, column, 1); }

    // Every cell holding 4 is one of the tank's four.
    void ExpectFootprintOnly() const {
        // The anchor is the upper left of the four cells. A tank at (256, 160) has x = 8 and y = 5
        // and so holds columns 8 and 9 in rows 4 and 5.
        int x = PlayerController::playerX, y = PlayerController::playerY;
        for (int i = 0; i < 26; ++i)
            for (int j = 0; j < 26; ++j) {
                bool mine = (i == y || i == y - 1) && (j == x || j == x + 1);
                // A failed ASSERT leaves only this helper, not the test that called it, so a
                // caller that has to stop must wrap the call in ASSERT_NO_FATAL_FAILURE.
                ASSERT_EQ(Map::map.At(i, j) == 4, mine) << "cell [" << i << ", " << j << "]";
            }
    }
};

TEST_F(PlayerMovementTest, TheStickAfterAMoveUp) {
    struct Case {
        const char* what;
        float h, v;
        bool freeze;
        Vec3 at;  // from (256, 160) after one frame up and one frame of this input
        float facing;
        bool moving;
    } cases[] = {
        {"up", 0, 1, false, {256, 160 + 2 * kPerFrame, 0}, 0, true},
        {"down", 0, -1, false, {256, 160, 0}, 180, true},
        {"right: y snaps back to its line first", 1, 0, false, {256 + kPerFrame, 160, 0}, 270, true},
        {"left: y snaps back to its line first", -1, 0, false, {256 - kPerFrame, 160, 0}, 90, true},
        {"mostly up", 0.3f, 0.9f, false, {256, 160 + 2 * kPerFrame, 0}, 0, true},
        {"dead zone right", 0.15f, 0, false, {256, 160 + kPerFrame, 0}, 0, true},
        {"dead zone down", 0, -0.15f, false, {256, 160 + kPerFrame, 0}, 0, true},
        {"dead zone diagonal", -0.1f, 0.1f, false, {256, 160 + kPerFrame, 0}, 0, true},
        {"exact diagonal", 0.6f, 0.6f, false, {256, 160 + kPerFrame, 0}, 0, true},
        {"exact diagonal down-left", -0.7f, -0.7f, false, {256, 160 + kPerFrame, 0}, 0, true},
        {"released", 0, 0, false, {256, 160 + kPerFrame, 0}, 0, false},
        {"frozen", 1, 0, true, {256, 160 + kPerFrame, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PlaceTank({256, 160, 0});
        // The frame up takes the tank off its cell line, to y of about 162.13. Only from there can
        // a turn show that it snaps back, and a dead zone that it changes nothing.
        Stick(0, 1);
        Frames(1);
        ASSERT_NEAR(At().y, 160 + kPerFrame, kNear);
        ASSERT_TRUE(tank->GetComponent<Animator>()->GetBool("isMoving"));
        ASSERT_TRUE(pc->playing);

        // The freeze comes after the first move, so the tank has to go from moving to stopped.
        pc->freezePlayer = c.freeze;
        Stick(c.h, c.v);
        Frames(1);
        EXPECT_NEAR(At().x, c.at.x, kNear);
        EXPECT_NEAR(At().y, c.at.y, kNear);
        // Input in the dead zone or on an exact diagonal has no direction to turn to, so the
        // facing stays at 0 from the move up.
        EXPECT_NEAR(Facing(), c.facing, kNear);
        // An input that is too weak or exactly diagonal moves nothing yet leaves the flag on. Only
        // a fully released stick or a freeze turns it off.
        EXPECT_EQ(tank->GetComponent<Animator>()->GetBool("isMoving"), c.moving);
        EXPECT_EQ(pc->playing, c.moving) << "the engine sound follows the treads";
    }
}

TEST_F(PlayerMovementTest, TurningSnapsTheOtherCoordinateToTheGrid) {
    struct Case {
        Vec3 start;
        float h, v;
        Vec3 at;
    } cases[] = {
        {{256, 170, 0}, 1, 0, {256 + kPerFrame, 160, 0}},
        {{256, 170, 0}, -1, 0, {256 - kPerFrame, 160, 0}},
        {{266, 160, 0}, 0, 1, {256, 160 + kPerFrame, 0}},
        {{266, 160, 0}, 0, -1, {256, 160 - kPerFrame, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start.x << "," << c.start.y << " stick " << c.h << "," << c.v);
        Fresh();
        PlaceTank(c.start);
        Stick(c.h, c.v);
        Frames(1);
        EXPECT_NEAR(At().x, c.at.x, kNear);
        EXPECT_NEAR(At().y, c.at.y, kNear);
    }
}

TEST_F(PlayerMovementTest, ABlockedTankFinishesToItsCellsLineAndStops) {
    // From the middle (columns 12-13, rows 12-13), a wall three cells out in one lane of each side.
    struct Case {
        const char* what;
        float h, v;
        // The wall stands in one of the tank's two lanes, which is enough to stop it. For "up" the
        // wall is in row 16, so the top row of the tank may reach 15 and the line is 32 * 15. For
        // "down" it is in row 9, the lower row may reach 10, and the anchor stops one above, at
        // 11.
        int wallRow, wallColumn;
        bool horizontal;
        float line;  // the cell line where it must stop
        float sign;  // +1: it may overshoot the line by less than a frame; -1: from above
    } cases[] = {
        {"up", 0, 1, 16, 13, false, 32 * 15, 1},
        {"down", 0, -1, 9, 12, false, 32 * 11, -1},
        {"right", 1, 0, 12, 16, true, 32 * 14, 1},
        {"left", -1, 0, 13, 8, true, 32 * 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Wall(c.wallRow, c.wallColumn);
        PlaceTank({384, 416, 0});
        Stick(c.h, c.v);
        // 90 frames are worth 192 units, and the longest way here is 96, so the tank has long
        // arrived.
        Frames(90);
        float along = c.horizontal ? At().x : At().y;
        // The sign turns the overshoot positive in each direction: stopping at 351 on the way down
        // to 352 gives (351 - 352) * -1 = 1, which is below one frame's step.
        EXPECT_GE((along - c.line) * c.sign, 0);
        EXPECT_LT((along - c.line) * c.sign, kPerFrame);
        Frames(30);
        // The comparison is exact on purpose, as even a slight trembling against the wall would be
        // movement.
        EXPECT_EQ(c.horizontal ? At().x : At().y, along) << "it stays put against the wall";
        // The tank must not write its own mark over the wall.
        EXPECT_EQ(Map::map.At(c.wallRow, c.wallColumn), 1);
    }
}

TEST_F(PlayerMovementTest, FromAStandstillOnTheLineAPushIntoAWallOnlyTurns) {
    Wall(7, 9);
    PlaceTank({256, 192, 0});  // covers rows 5-6; row 7 is ahead
    // One frame right and one left bring the tank back to x = 256 but facing left, so the push up
    // is a real turn made from exactly on the line.
    Stick(1, 0);
    Frames(1);
    Stick(-1, 0);
    Frames(1);
    ASSERT_NEAR(At().x, 256, kNear);
    Stick(0, 1);
    // Without the wall, five frames would carry it more than 10 units.
    Frames(5);
    EXPECT_NEAR(Facing(), 0, kNear);
    EXPECT_NEAR(At().x, 256, kNear);
    EXPECT_NEAR(At().y, 192, kNear);
}

TEST_F(PlayerMovementTest, TheFootprintHoldsFourAfterEveryFrame) {
    PlaceTank({256, 160, 0});
    struct Leg {
        float h, v;
        int frames;
    } route[] = {{0, 1, 40}, {1, 0, 35}, {0, -1, 50}, {-1, 0, 70}, {0, 0, 5}, {0, 1, 12}};
    // The legs mostly end between cell lines (40 frames are about 85 units), so turns also have to
    // snap. The released leg checks that standing still keeps the marks too.
    for (const Leg& leg : route) {
        Stick(leg.h, leg.v);
        for (int f = 0; f < leg.frames; ++f) {
            Frames(1);
            ASSERT_NO_FATAL_FAILURE(ExpectFootprintOnly()) << "after frame " << f << " of a leg";
        }
    }
    // The anchor follows the tank with its hysteresis: at most 17 units past the anchor's line.
    EXPECT_LE(std::fabs(At().x - 32 * PlayerController::playerX), 17);
    EXPECT_LE(std::fabs(At().y - 32 * PlayerController::playerY), 17);
}

TEST_F(PlayerMovementTest, AStaleMarkIsClearedOnlyOutsideTheTanksRowAndColumn) {
    PlaceTank({256, 160, 0});  // anchor column 8, row 5
    Map::map.Set(20, 20, 4);   // neither its row nor its column
    Map::map.Set(5, 20, 4);    // its row
    Map::map.Set(20, 8, 4);    // its column
    Stick(0, 0);
    Frames(1);
    EXPECT_EQ(Map::map.At(20, 20), 0);
    EXPECT_EQ(Map::map.At(5, 20), 4);
    EXPECT_EQ(Map::map.At(20, 8), 4);
}

TEST_F(PlayerMovementTest, WhatThePlayerMayDriveOver) {
    // Codes past 31 are free and alias none below: 33 and 39 are brick and water plus 32.
    struct Case {
        int32_t code;
        // -1 means the tank may drive there, -2 that the cell blocks it.
        int32_t weight;
    } cases[] = {{0, -1}, {1, -2}, {2, -2},  {3, -2},  {4, -1},  {5, -2},  {6, -1},  {7, -2},
                 {8, -1}, {9, -2}, {10, -1}, {11, -2}, {12, -1}, {-3, -1}, {33, -1}, {39, -1}};
    // Each code goes into its own column of row 20, away from the tank's row 5 and column 8. So
    // the 4 in column 4 is a stale mark, which the tank clears and then counts as free.
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) Map::map.Set(20, k, cases[k].code);
    PlaceTank({256, 160, 0});
    Frames(1);
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        SCOPED_TRACE(cases[k].code);
        EXPECT_EQ(PlayerController::weightMapPlayer.At(20, k), cases[k].weight);
    }
}

// The tank stands still for frames on end; whatever changes the grid meanwhile is in its weights
// the next frame, and the tank drives by them.
TEST_F(PlayerMovementTest, TheWeightsFollowTheGridWhileTheTankStandsStill) {
    PlaceTank({256, 160, 0});  // anchor column 8, row 5: up leads through row 6
    Stick(0, 0);
    struct Case {
        const char* what;
        // The changes build on one another: the second removes the first one's brick, and the last
        // lays a brick where the stale mark before it was cleared. There is no Fresh between them,
        // so their order must be kept.
        std::function<void()> change;
        int32_t row, column, weight;
    } cases[] = {
        {"a brick laid in front", [] { Wall(6, 8); }, 6, 8, -2},
        {"the brick shot away", [] { Map::map.Set(6, 8, 0); }, 6, 8, -1},
        {"water far off", [] { Map::map.Set(20, 3, 7); }, 20, 3, -2},
        {"a weight written over from outside", [] { PlayerController::weightMapPlayer.Set(12, 12, 5); }, 12, 12, -1},
        {"a stale mark of the tank", [] { Map::map.Set(20, 20, 4); }, 20, 20, -1},
        {"a brick where the stale mark was cleared", [] { Wall(20, 20); }, 20, 20, -2},
    };
    Frames(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // A single frame has to be enough. This holds for the overwritten weight too, where the
        // grid itself did not change and the weight must still return from 5 to -1.
        Frames(1);
        EXPECT_EQ(PlayerController::weightMapPlayer.At(c.row, c.column), c.weight);
        // Two more quiet frames must not bring an older weight back.
        Frames(2);
        EXPECT_EQ(PlayerController::weightMapPlayer.At(c.row, c.column), c.weight);
    }
    EXPECT_EQ(Map::map.At(20, 20), 1);
    // The tank's columns are 8 and 9, so this brick blocks only its right lane.
    Wall(6, 9);
    Frames(2);
    Stick(0, 1);
    Frames(5);
    EXPECT_NEAR(At().y, 160, kNear) << "the brick laid while it stood holds the tank";
    Map::map.Set(6, 8, 0);
    Map::map.Set(6, 9, 0);
    // The stick still points up from before, so the tank must set off without a new push.
    Frames(2);
    EXPECT_GT(At().y, 160 + kNear) << "and the way cleared lets it go";
}

TEST_F(PlayerMovementTest, WhilePausedNothingMovesAndTheGridStaysAsItIs) {
    PlaceTank({256, 160, 0});
    Frames(1);
    // Frames still run at time scale 0, but the tank neither moves nor tidies the grid, so the
    // stale mark set next has to survive them.
    Time::SetTimeScale(0);
    Map::map.Set(20, 20, 4);
    Stick(0, 1);
    Frames(10);
    EXPECT_NEAR(At().y, 160, kNear);
    EXPECT_EQ(Map::map.At(20, 20), 4);
    Time::SetTimeScale(1);
    Frames(1);
    // Exactly one step: the ten paused frames are not made up for.
    EXPECT_NEAR(At().y, 160 + kPerFrame, kNear);
    EXPECT_EQ(Map::map.At(20, 20), 0);
}

TEST_F(PlayerMovementTest, WithoutLeaveToActTheStickIsNotReadButTheCellsAreKept) {
    PlaceTank({256, 160, 0});
    Frames(1);
    // This switches off only the reading of the stick. The upkeep of the footprint goes on, which
    // the last check here needs.
    PlayerController::permissionActions = false;
    Stick(1, 0);
    Frames(10);
    EXPECT_NEAR(At().x, 256, kNear);
    ExpectFootprintOnly();
}

TEST_F(PlayerMovementTest, AnEscalatorCarriesTheTankOnUntilABlockedCell) {
    struct Case {
        const char* what;
        float h, v;
        int dRow, dColumn;  // one cell of travel
    } directions[] = {{"up", 0, 1, 1, 0}, {"right", 1, 0, 0, 1}};
    for (const Case& d : directions)
        for (int blockedAfter : {0, 2, 4, 99})
            for (uint64_t seed = 1; seed <= 8; ++seed) {
                SCOPED_TRACE(::testing::Message()
                             << d.what << ", blocked after " << blockedAfter << " cells, seed " << seed);
                Fresh();
                // Anchor column 6, row 6: the slide has room for six cells either way.
                Map::mapFPlayer.Set(6, 6, 8);
                // 99 stands for no wall at all.
                if (blockedAfter < 99) {
                    // The first cell beyond the tank's lead edge, blockedAfter cells further on.
                    int row = d.dRow ? 6 + 1 + blockedAfter : 5;
                    // The tank covers columns 6 and 7 in rows 5 and 6, so the first cell ahead is
                    // row 7 going up and column 8 going right. With blockedAfter = 2 going up, the
                    // wall is in row 9 and the anchor can still go from row 6 to 8.
                    int column = d.dColumn ? 6 + 2 + blockedAfter : 7;
                    Wall(row, column);
                }
                PlaceTank({192, 192, 0});
                Frames(1);  // standing: its passability grid is filled in
                Random::Seed(seed);
                // A copy of the shared generator, taken right after seeding, draws the same number
                // as the tank without using it up. This works only while the slide's length is the
                // first draw after the seed and is made over the same range.
                RandomGenerator next = Random::Shared();
                const int cells = next.Range(1, 6);

                Stick(d.h, d.v);  // one touch
                Frames(1);
                // The push lasts a single frame, so whatever follows is the escalator's work.
                Stick(0, 0);
                // With the very next cell blocked, no slide begins.
                EXPECT_EQ(pc->escalator, blockedAfter > 0);
                // At driving speed six cells take 90 frames, so 240 see the longest slide to its
                // end.
                Frames(240);

                // The nearer limit wins: 5 cells drawn with a wall after 2 gives 2, so the tank
                // ends at 192 + 64 = 256 on the travelled axis. Unlike a normal stop at a wall,
                // this one has to lie on the line itself.
                const int carried = std::min(cells, blockedAfter);
                Vec3 expected = {192 + 32.0f * carried * d.dColumn, 192 + 32.0f * carried * d.dRow, 0};
                EXPECT_NEAR(At().x, expected.x, kNear) << cells << " cells drawn";
                EXPECT_NEAR(At().y, expected.y, kNear) << cells << " cells drawn";
                EXPECT_FALSE(pc->escalator);
                // A slide takes away the leave to act, so it must hand it back at the end or the
                // tank would stay deaf to the stick.
                EXPECT_TRUE(PlayerController::permissionActions);
                EXPECT_EQ(pc->randomEscalator, 0);
                ExpectFootprintOnly();
            }
}

TEST_F(PlayerMovementTest, TheStickIsIgnoredDuringASlide) {
    // The escalator's code, 8, goes on the anchor cell in mapFPlayer, since the tank's mark covers
    // that cell in Map::map.
    Map::mapFPlayer.Set(6, 6, 8);
    PlaceTank({192, 192, 0});
    Frames(1);
    Stick(0, 1);
    Frames(1);
    ASSERT_TRUE(pc->escalator);
    // The slide itself withdraws the leave to act, and that keeps the sideways push below from
    // being read.
    ASSERT_FALSE(PlayerController::permissionActions);
    Stick(1, 0);  // pushing sideways mid-slide
    Frames(3);
    EXPECT_NEAR(At().x, 192, kNear);
    EXPECT_GT(At().y, 192 + kPerFrame);
}

TEST_F(PlayerMovementTest, TheTankTakesItsCellAndLookWhenItFirstBecomesActive) {
    // The level must be set before the tank is placed, because the tank takes its look from it on
    // first becoming active.
    GameLevelProgress::playerTankLevel = 3;
    PlaceTank(kPlayerStart);
    Frames(1);
    EXPECT_EQ(PlayerController::playerX, 8);
    EXPECT_EQ(PlayerController::playerY, 1);
    EXPECT_EQ(Map::map.At(0, 8), 4);
    EXPECT_EQ(Map::map.At(1, 9), 4);
    EXPECT_FALSE(tank->GetComponent<Animator>()->GetBool("isLevel1"));
    EXPECT_TRUE(tank->GetComponent<Animator>()->GetBool("isLevel3"));
    // No test hands the stick to the tank, which has to come by the fixture's one itself.
    EXPECT_EQ(pc->joystickController, stick);
    EXPECT_EQ(pc->playerSprite, &tank->GetChild(tank::kPicture)->transform());
    GameObject* picture = tank->GetChild(tank::kPicture);
    EXPECT_EQ(picture->GetComponent<SpriteRenderer>()->sprite, "player_l3_up_0");
    EXPECT_FALSE(picture->GetComponent<SpriteAnimator>()->enabled()) << "treads stand still";
    Stick(0, 1);
    Frames(1);
    EXPECT_TRUE(picture->GetComponent<SpriteAnimator>()->enabled());
    EXPECT_EQ(picture->GetComponent<SpriteAnimator>()->animation, "player_l3_up");
    Stick(0, 0);
    Frames(1);
    EXPECT_FALSE(picture->GetComponent<SpriteAnimator>()->enabled());
    // The PlayerController entry read next from the diagnostics needs its dump registered first.
    RegisterStaticRecordDumps();
    Json dumped = Diagnostics::State()["PlayerController"];
    EXPECT_EQ(dumped["playerX"], 8);
    EXPECT_EQ(dumped["playerY"], 1);
    // Indexed by row, then column. This cell is under the tank, whose own mark must count as free
    // or it would block itself.
    EXPECT_EQ(dumped["weightMapPlayer"][0][8], -1);
}

TEST_F(PlayerMovementTest, TheKeysStandInForTheStickAxisByAxis) {
    struct Case {
        Vec3 stick;
        const char* key;
        float h, v;
    } cases[] = {
        {{0, 0, 0}, "Right", 1, 0},
        {{0, 0, 0}, "S", 0, -1},
        {{0.5f, 0, 0}, "Left", 0.5f, 0},   // the stick wins on its own axis
        {{0, 0, 0.7f}, "Right", 1, 0.7f},  // and only there
        {{0.3f, 0, -0.4f}, "Up", 0.3f, -0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Drops the key held down by the case before, which would otherwise still count.
        Input::Reset();
        Input::QueueKey(c.key, true);
        // Takes in the queued key without running a game frame.
        Input::BeginFrame();
        stick->inputVector = c.stick;
        EXPECT_FLOAT_EQ(stick->Horizontal(), c.h);
        EXPECT_FLOAT_EQ(stick->Vertical(), c.v);
    }
    Input::Reset();
    stick->Zero();
    EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
}

TEST_F(PlayerMovementTest, TheStickLightsTheWayItDrivesInTheSelectedSet) {
    GameObject* normal[4];
    GameObject* big[4];
    for (int d = 0; d < 4; ++d) {
        normal[d] = GameObject::Create("normal " + std::to_string(d));
        big[d] = GameObject::Create("big " + std::to_string(d));
    }
    stick->LeftClickJoystick = normal[0];
    stick->RightClickJoystick = normal[1];
    stick->UpClickJoystick = normal[2];
    stick->DownClickJoystick = normal[3];
    stick->BigLeftClickJoystick = big[0];
    stick->BigRightClickJoystick = big[1];
    stick->BigUpClickJoystick = big[2];
    stick->BigDownClickJoystick = big[3];
    struct Case {
        const char* buttons;
        float h, v;
        int lit;  // index into the selected set; -1: none
    } cases[] = {
        {"00", -1, 0, 0}, {"00", 1, 0, 1},  {"00", 0, 1, 2},  {"00", 0, -1, 3},
        {"00", 0, 0, -1}, {"01", -1, 0, 0}, {"01", 0, -1, 3}, {"01", 0, 0, -1},
    };
    // From the middle of the field the tank has room to drive in all four directions.
    PlaceTank({384, 416, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.buttons << " stick " << c.h << "," << c.v);
        Settings::SetString(keys::kButtons, c.buttons);
        // "00" selects the normal set and "01" the big one.
        GameObject** selected = std::string(c.buttons) == "00" ? normal : big;
        GameObject** other = selected == normal ? big : normal;
        bool otherBefore[4];
        // The other set is compared with its state before the frame rather than with "off", so a
        // look left lit there would also have to stay lit.
        for (int d = 0; d < 4; ++d) otherBefore[d] = other[d]->activeSelf();
        Stick(c.h, c.v);
        Frames(1);
        for (int d = 0; d < 4; ++d) {
            // With lit = -1 no index matches, so all four must be off.
            EXPECT_EQ(selected[d]->activeSelf(), d == c.lit) << "direction " << d;
            EXPECT_EQ(other[d]->activeSelf(), otherBefore[d]) << "the other set is left alone";
        }
    }
}

}  // namespace
}  // namespace mirello
