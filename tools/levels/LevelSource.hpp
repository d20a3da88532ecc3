#pragma once
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelValidator.hpp"

namespace mirello::levels {

// A level's text source: 26 lines of 26 palette characters, the first line being the top row.
// Problems come back as "file:line: message" so a build log points straight at the line.
struct ParsedSource {
    LevelGrid grid;  // [row][column], row 0 at the bottom
    std::vector<std::string> problems;
};
ParsedSource ParseSource(const std::string& path);

// The picture numbers a source becomes: w<W>/<NN>.txt is level (W - 1) * 35 + NN; a caption
// captions/<N>.txt is N plus every world offset, since the game adds the offset to captions too.
// No value for a path that fits neither pattern.
std::optional<std::vector<int>> PictureNumbersOf(const std::string& path);

}  // namespace mirello::levels
