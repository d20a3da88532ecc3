#pragma once
// Text pixel art: a shared palette, sprite blocks of character grids, and the expansion of those blocks
// into the named frames and animations that go into the atlas.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirello::atlas {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba, Rgba) = default;
};

// A problem in a source file; every one of them fails the build.
struct Error {
    std::string file;
    int line = 0;
    std::string message;
    std::string Format() const;
};

constexpr char kTransparent = '.';

struct Palette {
    std::map<char, Rgba> colours;
    bool Has(char c) const { return c == kTransparent || colours.count(c) != 0; }
    Rgba Colour(char c) const;
};

// "K 14161c outline" per line: character, hex RGB or RGBA, free-text name.
Palette ParsePalette(std::string_view text, const std::string& file, std::vector<Error>& errors);

// Characters row by row, row 0 at the top as written in the source.
struct Grid {
    int width = 0, height = 0;
    std::vector<char> cells;
    char At(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
    char& At(int x, int y) { return cells[static_cast<size_t>(y * width + x)]; }
    friend bool operator==(const Grid&, const Grid&) = default;
};

Grid MakeGrid(const std::vector<std::string>& rows);
// A quarter turn clockwise: a w x h grid becomes h x w.
Grid RotateClockwise(const Grid& grid);
Grid Substitute(const Grid& grid, const std::vector<std::pair<char, char>>& pairs, bool both);

// Pivot in pixels from the picture's bottom-left corner.
struct Pivot {
    double x = 0, y = 0;
    friend bool operator==(Pivot, Pivot) = default;
};
// Where a pivot of a w x h picture lands after a quarter turn clockwise.
Pivot RotatePivotClockwise(Pivot pivot, int width, int height);

struct SpriteDef {
    std::string name, file;
    int line = 0;
    std::vector<Grid> grids;
    std::vector<int> gridLines;
    int fps = 8;
    bool facings = false;
    std::optional<Pivot> pivot;
    std::vector<std::pair<char, char>> swap;  // extra frames with these characters exchanged
    std::string from;                         // take the grids of another sprite ...
    std::vector<std::pair<char, char>> map;   // ... with these characters replaced
};

struct AnimDef {
    std::string name, file;
    int line = 0;
    int fps = 8;
    std::vector<std::string> frames;
};

struct ArtSet {
    std::vector<SpriteDef> sprites;
    std::vector<AnimDef> animations;
};

void ParseArt(std::string_view text, const std::string& file, const Palette& palette, ArtSet& out,
              std::vector<Error>& errors);

struct Frame {
    std::string name;
    Grid grid;
    Pivot pivot;
};

struct Animation {
    std::string name;
    std::vector<std::string> frames;
    int fps = 8;
};

struct Expanded {
    std::vector<Frame> frames;
    std::vector<Animation> animations;
};

inline constexpr const char* kFacingNames[4] = {"up", "right", "down", "left"};

// Resolves derived sprites, adds swapped frames and the four facings, names everything and rejects
// duplicate or missing names.
Expanded Expand(const ArtSet& art, std::vector<Error>& errors);

}  // namespace mirello::atlas
