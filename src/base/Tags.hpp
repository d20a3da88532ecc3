/*
 * Gives each object tag one shared spelling. The constants are plain character pointers, so ==
 * between two of them compares addresses; comparing text needs a std::string on one side.
 */
#pragma once

namespace mirello::tags {

// Object tags, fixed when an object is authored; recognising objects relies on them.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kEnemy = "Enemy";
inline constexpr const char* kBullet = "Bullet";
// Lower case, unlike the other tags here; string comparison is case-sensitive, so "Wall" would not
// match.
inline constexpr const char* kWall = "wall";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kWood = "Wood";
inline constexpr const char* kBonus = "Bonus";
inline constexpr const char* kBlow = "Blow";
inline constexpr const char* kJoystick = "Joystick";
inline constexpr const char* kPlayerMove = "PlayerMove";
inline constexpr const char* kSMove = "SMove";
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kBrickHitted = "BrickHitted";
inline constexpr const char* kInvulBrickHitted = "InvulBrickHitted";
inline constexpr const char* kSoundSpawnBonus = "SoundSpawnBonus";
inline constexpr const char* kSoundDieAI = "SoundDieAI";

}  // namespace mirello::tags
