#pragma once
#include <cstdint>
#include <functional>
#include <string>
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
