#pragma once
#include <limits>
#include <vector>

#include "game/map/Grid.hpp"
#include "platform/core/Math.hpp"

namespace mirello::autoplay {

// Where the bullets in flight will be over the next moments, on the grid as the tank sees it, in
// cell units: x the column, y the row; a cell (row j, column i) spans [i, i + 1) x [j, j + 1).
inline constexpr float kNever = std::numeric_limits<float>::infinity();
inline constexpr float kForesight = 0.6f;  // seconds looked ahead: about nine cells of a bullet's flight

struct Flight {
    Vec2 at;
    Vec2 velocity;  // cells per second
};

// The player's tank: its centre, the cell it counts as its own, the way its gun points (0 up,
// 1 down, 2 left, 3 right), how soon a shot can leave and how fast it flies.
struct Body {
    Vec2 centre;
    int row = 0, column = 0;
    int facing = 0;
    float readyIn = 0;
    float shotSpeed = 15;
};

// One frame's choice: a way to drive (-1 to stand) and whether the gun is fired as soon as it can.
struct Move {
    int way = -1;
    bool fire = false;
    bool operator==(const Move&) const = default;
};

struct Outlook {
    float tankHit = kNever;  // seconds until an enemy bullet meets the tank
    float baseHit = kNever;  // seconds until one reaches the base
};

Vec2 WayVector(int way);
// The way a velocity goes along (0 up, 1 down, 2 left, 3 right).
int WayOf(Vec2 velocity);
// How far a bullet at `at` flying along `way` gets before something stops it (a brick, steel,
// the base or its wall, the field's edge); water and forest let it pass.
float FlightLength(const Grid& map, Vec2 at, int way);
// The tank's centre `seconds` after it starts to drive `way` (snapped to its cell's line first,
// stopped where its footprint would enter a cell it cannot).
Vec2 TankAt(const Grid& map, const Body& tank, int way, float seconds);
// What comes of the enemy bullets in flight if the tank makes `move` and keeps to it.
Outlook Foresee(const Grid& map, const Body& tank, const Move& move, const std::vector<Flight>& enemyShots,
                const std::vector<Flight>& ownShots);

}  // namespace mirello::autoplay
