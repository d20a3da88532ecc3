#include <gtest/gtest.h>

#include "game/autoplay/Foresight.hpp"
#include "game/map/BlockPalette.hpp"

namespace mirello::autoplay {
namespace {
constexpr int kUp = 0, kDown = 1, kLeft = 2;

// An open field with the base at rows 0-1, columns 12-13.
Grid Field() {
    Grid map(26, 26);
    for (int r = 0; r <= 1; ++r)
        for (int c = 12; c <= 13; ++c) map.Set(r, c, block::kBase);
    return map;
}

// The tank on row 10, columns 12-13: centre (13, 10), its gun up.
Body Tank(float readyIn, int facing = kUp) {
    Body b;
    b.centre = {13, 10};
    b.row = 10;
    b.column = 12;
    b.facing = facing;
    b.readyIn = readyIn;
    return b;
}

// An enemy bullet coming down the tank's column from eight rows above.
const std::vector<Flight> kFromAbove{{{13, 18}, {0, -15}}};

TEST(Foresight, ABulletDownTheTanksLaneIsShotDownOrDodged) {
    const Grid map = Field();
    struct Case {
        const char* what;
        float readyIn;
        int facing;
        Move move;
        bool hit;
    } cases[] = {
        {"standing, its shot still in flight", kNever, kUp, {-1, false}, true},
        {"standing, loaded but not firing", 0, kUp, {-1, false}, true},
        {"standing and firing up the lane", 0, kUp, {-1, true}, false},
        {"turning up from the side and firing", 0, kLeft, {kUp, true}, false},
        {"firing, but not ready before the bullet arrives", 0.5f, kUp, {-1, true}, true},
        {"firing the other way", 0, kDown, {-1, true}, true},
        {"stepping aside", kNever, kUp, {kLeft, false}, false},
        {"driving toward it", kNever, kUp, {kUp, false}, true},
    };
    for (const Case& c : cases) {
        const Outlook o = Foresee(map, Tank(c.readyIn, c.facing), c.move, kFromAbove, {});
        EXPECT_EQ(o.tankHit < kNever, c.hit) << c.what;
        EXPECT_EQ(o.baseHit, kNever) << c.what;  // the base, further down, is beyond the look ahead
    }
    // Standing still, it arrives when its box first touches the tank's: 8 - 37/32 cells at 15 a second.
    EXPECT_NEAR(Foresee(map, Tank(kNever), {}, kFromAbove, {}).tankHit, (8 - 37.0f / 32) / 15, 0.01f);
}

TEST(Foresight, ABulletToTheBaseFallsOnItUnlessTheTankStandsBetween) {
    Grid map = Field();
    const std::vector<Flight> shot{{{13, 8}, {0, -15}}};
    Body aside = Tank(kNever);
    aside.centre = {5, 5};
    aside.row = 5;
    aside.column = 4;
    EXPECT_LT(Foresee(map, aside, {}, shot, {}).baseHit, kNever);
    Body between = Tank(kNever);
    between.centre = {13, 4};
    between.row = 4;
    const Outlook blocked = Foresee(map, between, {}, shot, {});
    EXPECT_EQ(blocked.baseHit, kNever);
    EXPECT_LT(blocked.tankHit, kNever);
    // A brick across the lane takes the bullet: neither falls.
    map.Set(6, 12, block::kBrick);
    map.Set(6, 13, block::kBrick);
    const Outlook walled = Foresee(map, aside, {}, shot, {});
    EXPECT_EQ(walled.baseHit, kNever);
    EXPECT_EQ(walled.tankHit, kNever);
}

TEST(Foresight, OwnBulletsInFlightMeetTheEnemys) {
    const Grid map = Field();
    const std::vector<Flight> ours{{{13, 12}, {0, 15}}};
    EXPECT_EQ(Foresee(map, Tank(kNever), {}, kFromAbove, ours).tankHit, kNever);
    const std::vector<Flight> besideTheLane{{{15, 12}, {0, 15}}};
    EXPECT_LT(Foresee(map, Tank(kNever), {}, kFromAbove, besideTheLane).tankHit, kNever);
}

TEST(Foresight, TheTankDrivesUpToItsLineBeforeAWallAndFliesOverWater) {
    Grid map = Field();
    map.Set(13, 12, block::kSteel);  // three rows above the tank's top row
    map.Set(13, 13, block::kSteel);
    const Body tank = Tank(kNever);
    EXPECT_FLOAT_EQ(TankAt(map, tank, kUp, 0.25f).y, 11);   // a cell in a quarter second
    EXPECT_FLOAT_EQ(TankAt(map, tank, kUp, 5).y, 12);       // then its footprint meets the steel
    EXPECT_FLOAT_EQ(TankAt(map, tank, kLeft, 0.5f).x, 11);  // sideways, snapped to its row
    map.Set(16, 13, block::kWater);
    EXPECT_NEAR(FlightLength(map, {13, 15}, kUp), 26 - 7.0f / 32 - 15, 0.13f);  // over the water to the edge
    map.Set(20, 13, block::kBrick);
    EXPECT_NEAR(FlightLength(map, {13, 15}, kUp), 20 - 7.0f / 32 - 15, 0.13f);
}

}  // namespace
}  // namespace mirello::autoplay
