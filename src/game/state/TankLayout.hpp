#pragma once

namespace mirello::tank {

// A tank's children keep fixed places: the game reaches a tank's parts by index, the tank's own
// controller, the bullets, the bonuses and the spawn sequence alike.

// Either kind: the picture, turned to face the way the tank drives.
inline constexpr int kPicture = 0;

// The player's tank.
inline constexpr int kPlayerShield = 1;
inline constexpr int kPlayerRelease = 2;       // the spawn twinkle, with the tank's ReleaseManager
inline constexpr int kPlayerBoatCollider = 6;  // the boat's trigger, disabled while there is no boat
inline constexpr int kPlayerBoatPicture = 7;
inline constexpr const char* kPlayerBoatPictureName = "KBS";

// An enemy tank.
inline constexpr int kEnemyBoatCollider = 1;
inline constexpr int kEnemyBoatPicture = 2;  // turns with the picture
inline constexpr int kEnemyShield = 6;

}  // namespace mirello::tank
