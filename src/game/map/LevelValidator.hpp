#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/map/Loader.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

// A level's codes indexed [row][column], row 0 at the bottom of the field.
using LevelGrid = std::vector<std::vector<int32_t>>;

namespace level {
inline constexpr int kFieldSize = Loader::kFieldSize;
inline constexpr int kMinSpawnPoints = 3;
// The player's tank appears here, and enemies heading for the base aim for the same anchor.
inline constexpr int kApproachX = 8;
inline constexpr int kApproachY = 1;
}  // namespace level

// Every rule a battlefield picture must keep for the game to be playable: size, known codes,
// the base and its ring, the free start cells, spawn points in the top rows, and routes between
// the spawn points and the base approach for a 2 x 2 tank. Each problem is one line of text;
// an empty list means the level is sound.
std::vector<std::string> ValidateLevel(const LevelGrid& grid);

// One broken rule: which rule (its name is also the language tables' entry that says it in plain
// words), the cells it concerns ([column, row], possibly none), and the tools' line of text.
struct LevelFinding {
    std::string rule;
    std::vector<std::pair<int, int>> cells;
    std::string text;
};
// The same check, each problem with its rule and cells: what the editor shows and marks.
std::vector<LevelFinding> CheckLevel(const LevelGrid& grid);

// The rules' names, as CheckLevel gives them.
namespace rule {
inline constexpr const char* kFieldSize = "RuleFieldSize";
inline constexpr const char* kUnknownCode = "RuleUnknownCode";
inline constexpr const char* kBaseMisplaced = "RuleBaseMisplaced";
inline constexpr const char* kBaseMissing = "RuleBaseMissing";
inline constexpr const char* kStartBlocked = "RuleStartBlocked";
inline constexpr const char* kFewSpawns = "RuleFewSpawns";
inline constexpr const char* kSpawnLow = "RuleSpawnLow";
inline constexpr const char* kSpawnNoRoom = "RuleSpawnNoRoom";
inline constexpr const char* kSpawnBlocked = "RuleSpawnBlocked";
inline constexpr const char* kSpawnOverlap = "RuleSpawnOverlap";
inline constexpr const char* kNoRoute = "RuleNoRoute";
}  // namespace rule

// The cells the game keeps for the base, its wall and the player's start, which every level has.
bool IsBaseCell(int x, int y);
bool IsBaseWallCell(int x, int y);
// A level with nothing but the base and its wall: where an editor starts.
LevelGrid BareLevel();

// Pixel access for a picture of the given size, x from the left and y from the bottom.
using PixelAt = std::function<Color32(int x, int y)>;

// Every pixel must carry a palette colour at full opacity. Reports at most a handful of pixels
// and then a count, so a wholly foreign picture does not flood the output.
std::vector<std::string> ValidateColours(int width, int height, const PixelAt& pixel);

// A battlefield picture: the colour rules plus the level rules over its codes.
std::vector<std::string> ValidatePicture(int width, int height, const PixelAt& pixel);

// A caption picture (game over, high score) is only held to its size and colours.
std::vector<std::string> ValidateCaption(int width, int height, const PixelAt& pixel);

// The codes the game reads out of a picture.
LevelGrid CodesOfPicture(int width, int height, const PixelAt& pixel);

}  // namespace mirello
