/*
 * Plays one candidate move of the player's tank forward against the bullets in flight and reports
 * when the tank or the base would first be hit. Foresee launches each bullet once, which fixes how
 * far it can fly on the grid, then walks time in small steps, taking the tank's place from TankAt
 * and the bullets' from Bullet::At. The grid is only read, so a brick that a shot would break
 * stays up for the whole look ahead. Nothing is kept between calls, so moves can be compared in
 * any order.
 */
#include "game/autoplay/Foresight.hpp"

#include <algorithm>
#include <cmath>

#include "game/map/BlockPalette.hpp"

namespace mirello::autoplay {
namespace {
constexpr float kBulletHalf = 7.0f / 32;           // half a bullet's box
constexpr float kTankReach = (30.0f + 7.0f) / 32;  // centres nearer than this on both axes touch
constexpr float kShotsMeet = 2 * kBulletHalf;      // two bullets' boxes overlap
constexpr float kMuzzle = 30.0f / 32;              // the gun's end from the tank's centre
constexpr float kTankSpeed = 4;                    // cells per second
// Two bullets at 15 cells a second close 30 / 120 = 0.25 cells in a step, less than kShotsMeet
// (0.4375), so they cannot pass through each other between two samples.
constexpr float kStep = 1.0f / 120;                // finer than two bullets closing on each other
constexpr float kFrame = 1.0f / 60;
constexpr float kFlightStep = 0.125f;
constexpr int32_t kMinRow = 1, kMaxRow = 25, kMaxColumn = 24;

bool StopsBullet(int32_t code) {
    return code == block::kBrick || code == block::kSteel || code == block::kBaseWall || code == block::kBase;
}

// Unlike a bullet, a tank is also held up by water and by the cells of enemy tanks.
bool StopsTank(int32_t code) {
    return code == block::kBrick || code == block::kSteel || code == block::kEnemyAnchor || code == block::kBaseWall ||
           code == block::kWater || code == block::kBase || code == block::kEnemyBody;
}

// Whether the tank whose footprint's top-left cell is (row, column) can take one whole step along way.
bool CanStep(const Grid& map, int row, int column, int way) {
    const int r = row + (way == 0) - (way == 1), c = column + (way == 3) - (way == 2);
    if (r < kMinRow || r > kMaxRow || c < 0 || c > kMaxColumn) return false;
    // The two cells the leading edge would enter, by way. The footprint is rows row - 1 and row,
    // so from row 10 a step up enters row 11 and a step down enters row 8.
    const int cells[4][4] = {{row + 1, column, row + 1, column + 1},
                             {row - 2, column, row - 2, column + 1},
                             {row, column - 1, row - 1, column - 1},
                             {row, column + 2, row - 1, column + 2}};
    const int* e = cells[way];
    return !StopsTank(map.At(e[0], e[1], block::kSteel)) && !StopsTank(map.At(e[2], e[3], block::kSteel));
}

// What a bullet's box at p overlaps that stops it, or kEmpty.
int32_t Stopper(const Grid& map, Vec2 p) {
    // The box is less than half a cell wide, so it covers at most two cells on each axis: p.x = 5
    // spans 4.78 to 5.22, columns 4 and 5.
    const int x0 = static_cast<int>(std::floor(p.x - kBulletHalf)),
              x1 = static_cast<int>(std::floor(p.x + kBulletHalf));
    const int y0 = static_cast<int>(std::floor(p.y - kBulletHalf)),
              y1 = static_cast<int>(std::floor(p.y + kBulletHalf));
    int32_t found = block::kEmpty;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int32_t code = map.At(y, x, block::kSteel);
            if (code == block::kBase) return code;  // the base falls even when its wall is beside
            if (StopsBullet(code)) found = code;
        }
    return found;
}

// Samples the path every kFlightStep, so the result can be up to 0.125 cells past the first
// contact; it is 0 when the bullet already overlaps something. A path with nothing on it counts as
// ending in steel after 30 cells.
float Length(const Grid& map, Vec2 at, int way, int32_t* stoppedBy) {
    const Vec2 v = WayVector(way);
    for (float s = 0; s < 30; s += kFlightStep) {
        const int32_t code = Stopper(map, {at.x + v.x * s, at.y + v.y * s});
        if (code != block::kEmpty) {
            if (stoppedBy) *stoppedBy = code;
            return s;
        }
    }
    if (stoppedBy) *stoppedBy = block::kSteel;
    return 30;
}

struct Bullet {
    Vec2 at, velocity;
    float from = 0;  // the second it leaves the gun
    float length = 0;
    bool toBase = false;
    bool gone = false;
    Vec2 At(float t) const { return {at.x + velocity.x * (t - from), at.y + velocity.y * (t - from)}; }
    // False both before the shot leaves and after it has flown its length, so only a bullet with
    // from = 0 can be taken as finished when this fails.
    bool Flying(float t) const {
        const float speed = std::max(std::fabs(velocity.x), std::fabs(velocity.y));
        return !gone && t >= from && (t - from) * speed <= length;
    }
};

Bullet Launch(const Grid& map, Vec2 at, Vec2 velocity, float from) {
    Bullet b{at, velocity, from};
    int32_t stoppedBy = block::kEmpty;
    b.length = Length(map, at, WayOf(velocity), &stoppedBy);
    b.toBase = stoppedBy == block::kBase;
    return b;
}

bool Touch(Vec2 a, Vec2 b, float reach) { return std::fabs(a.x - b.x) < reach && std::fabs(a.y - b.y) < reach; }
}  // namespace

Vec2 WayVector(int way) {
    static constexpr Vec2 kWays[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    return way >= 0 && way < 4 ? kWays[way] : Vec2{0, 0};
}

// A tie between the axes goes to the vertical, and a zero velocity comes out as 1 (down).
int WayOf(Vec2 velocity) {
    if (std::fabs(velocity.x) > std::fabs(velocity.y)) return velocity.x > 0 ? 3 : 2;
    return velocity.y > 0 ? 0 : 1;
}

float FlightLength(const Grid& map, Vec2 at, int way) { return Length(map, at, way, nullptr); }

Vec2 TankAt(const Grid& map, const Body& tank, int way, float seconds) {
    if (way < 0 || way > 3) return tank.centre;
    Vec2 at = tank.centre;
    const bool vertical = way < 2;
    // Turning squares the tank up on its cell's line across the way it goes.
    if (vertical)
        at.x = static_cast<float>(tank.column + 1);
    else
        at.y = static_cast<float>(tank.row);
    // Counts whole free steps ahead, each tested from the cell the one before would reach.
    int steps = 0;
    while (steps < 26 && CanStep(map, tank.row + steps * ((way == 0) - (way == 1)),
                                 tank.column + steps * ((way == 3) - (way == 2)), way))
        ++steps;
    // Blocked, it still drives on to its own cell's line.
    const float line = vertical ? static_cast<float>(tank.row) : static_cast<float>(tank.column + 1);
    const float along = vertical ? at.y : at.x;
    const float sign = (way == 0 || way == 3) ? 1.0f : -1.0f;
    // Going up from y = 10.3 in row 10 with two free steps leaves 10 + 2 - 10.3 = 1.7 cells. With
    // none free the sum is -0.3, and the clamp keeps the tank from being pulled back.
    const float room = std::max(0.0f, (line + sign * static_cast<float>(steps) - along) * sign);
    const float travel = std::min(kTankSpeed * seconds, room);
    const Vec2 v = WayVector(way);
    return {at.x + v.x * travel, at.y + v.y * travel};
}

Outlook Foresee(const Grid& map, const Body& tank, const Move& move, const std::vector<Flight>& enemyShots,
                const std::vector<Flight>& ownShots) {
    std::vector<Bullet> theirs, ours;
    for (const Flight& f : enemyShots) theirs.push_back(Launch(map, f.at, f.velocity, 0));
    for (const Flight& f : ownShots) ours.push_back(Launch(map, f.at, f.velocity, 0));
    if (move.fire) {
        const int gun = move.way >= 0 ? move.way : tank.facing;
        // Turning takes the frame: the shot leaves on the next.
        const float from = std::max(tank.readyIn, move.way >= 0 && move.way != tank.facing ? 2 * kFrame : kFrame);
        // The tank drives on until the shot leaves, so the muzzle is taken from where it will be
        // at that second, not from where it is now.
        const Vec2 muzzle = TankAt(map, tank, move.way, from) + WayVector(gun) * kMuzzle;
        ours.push_back(Launch(map, muzzle, WayVector(gun) * tank.shotSpeed, from));
    }
    Outlook outlook;
    for (float t = 0; t <= kForesight; t += kStep) {
        const Vec2 body = TankAt(map, tank, move.way, t);
        for (Bullet& b : theirs) {
            if (b.gone) continue;
            // Enemy bullets start at second 0, so one that no longer flies has reached what stops
            // it; it counts against the base only if that was the base itself and not its wall.
            if (!b.Flying(t)) {
                if (b.toBase) outlook.baseHit = std::min(outlook.baseHit, t);
                b.gone = true;
                continue;
            }
            const Vec2 p = b.At(t);
            // Own shots are tried before the tank: a bullet met in this step is gone and can no
            // longer hit.
            for (Bullet& o : ours)
                if (o.Flying(t) && Touch(p, o.At(t), kShotsMeet)) b.gone = o.gone = true;
            if (!b.gone && Touch(p, body, kTankReach)) {
                outlook.tankHit = std::min(outlook.tankHit, t);
                b.gone = true;
            }
        }
    }
    return outlook;
}

}  // namespace mirello::autoplay
