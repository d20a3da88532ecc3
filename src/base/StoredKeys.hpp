#pragma once

namespace mirello::keys {

// Keys of the settings store, as the game writes and reads them.
inline constexpr const char* kHiScore = "HiScore";
inline constexpr const char* kPassedLevelsInt = "PassedLevelsInt";
// The level-passed keys are made from the level and the world: GameLevelProgress::LevelPassedKey.
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kButtons = "Buttons";
inline constexpr const char* kVibro = "Vibro";
inline constexpr const char* kKorablik = "Korablik";
inline constexpr const char* kPistolet = "Pistolet";
inline constexpr const char* kLastBonus = "lastBonus";
inline constexpr const char* kMusicVolume = "Music Volume";
inline constexpr const char* kSfxVolume = "SFX Volume";
inline constexpr const char* kAccepted = "Accepted";
inline constexpr const char* kFirstOpen = "FirstOpen";
inline constexpr const char* kGameLaunch = "GameLaunch";
inline constexpr const char* kGameIsRated = "GameIsRated";
// Followed at once by a campaign id.
inline constexpr const char* kCountPrefix = "Count";
inline constexpr const char* kShowTimePrefix = "ShowTime";

}  // namespace mirello::keys
