/*
 * Checks the built level pictures 1 to 175 and ten caption pictures as they lie in the asset
 * folder. Load reads one picture and carries a failure along in its error text, so each test
 * asserts that this text is empty before it uses the size or the reader. The levels are then
 * validated, compared with one another through their grids of block codes, and compared cell by
 * cell with the text files they come from. The captions go through a validator of their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/map/BlockPalette.hpp"
#include "levels/LevelValidator.hpp"
#include "levels/Picture.hpp"

namespace mirello {
namespace {

// A picture read the way the game reads it: through the platform's loader, y counted from the bottom.
struct Shipped {
    levels::Picture picture;
    std::string error;
    int width = 0, height = 0;
    PixelAt reader() const { return picture.Reader(); }
};

// A failed load still returns a Shipped. The path is put in front of the loader's message so that
// the failure names the file.
Shipped Load(int number) {
    Shipped out;
    std::string path = MIRELLO_BUILD_ASSETS "/Levels/" + std::to_string(number) + ".png";
    out.picture = levels::LoadPng(path, out.error);
    if (!out.error.empty()) out.error = path + ": " + out.error;
    out.width = out.picture.width;
    out.height = out.picture.height;
    return out;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += "  " + p + "\n";
    return all;
}

TEST(ShippedLevels, EveryLevelOfEveryWorldIsPlayable) {
    // 175 is five worlds of 35 levels, numbered without a gap.
    for (int number = 1; number <= 175; ++number) {
        SCOPED_TRACE("picture " + std::to_string(number));
        Shipped picture = Load(number);
        // An unreadable picture ends the test here, while problems in a readable one are only
        // collected and the loop goes on.
        ASSERT_TRUE(picture.error.empty()) << picture.error;
        auto problems = ValidatePicture(picture.width, picture.height, picture.reader());
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

TEST(ShippedLevels, NoTwoLevelsAreTheSame) {
    std::map<LevelGrid, int> seen;
    for (int number = 1; number <= 175; ++number) {
        Shipped picture = Load(number);
        ASSERT_TRUE(picture.error.empty()) << picture.error;
        LevelGrid grid = CodesOfPicture(picture.width, picture.height, picture.reader());
        // emplace leaves an existing entry as it is, so on a repeat at->second is the earlier
        // picture's number. If 40 had the grid of 7, the message would read "picture 40 repeats
        // picture 7".
        auto [at, fresh] = seen.emplace(grid, number);
        EXPECT_TRUE(fresh) << "picture " << number << " repeats picture " << at->second;
    }
}

// The text source reads like the field: its first line is the top row. A picture packed upside
// down or shifted would still be a valid level, just not the one that was designed.
TEST(ShippedLevels, PicturesMatchTheirTextSources) {
    for (int world = 1; world <= 5; ++world) {
        for (int level = 1; level <= 35; ++level) {
            // World 2 level 1 gives 1 * 35 + 1 = 36, and world 5 level 35 gives 175.
            int number = (world - 1) * 35 + level;
            SCOPED_TRACE("picture " + std::to_string(number));
            // Source names have two digits: level 7 is read from 07.txt.
            std::string name = (level < 10 ? "0" : "") + std::to_string(level);
            std::ifstream in(MIRELLO_SOURCE_DIR "/assets/levels/w" + std::to_string(world) + "/" + name + ".txt");
            ASSERT_TRUE(in) << "no source for world " << world << " level " << level;
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            ASSERT_EQ(lines.size(), 26u);

            Shipped picture = Load(number);
            ASSERT_TRUE(picture.error.empty()) << picture.error;
            LevelGrid grid = CodesOfPicture(picture.width, picture.height, picture.reader());
            ASSERT_EQ(grid.size(), 26u);
            for (int row = 0; row < 26; ++row) {
                // Grid row 0 is the bottom of the field and so the last line, lines[25]; row 25 is
                // lines[0].
                const std::string& text = lines[25 - row];
                // The length must be known before text[col] is read below, and a longer line would
                // hide a shifted row.
                ASSERT_EQ(text.size(), 26u) << "row " << row;
                for (int col = 0; col < 26; ++col) {
                    const BlockKind* kind = FindBlockBySymbol(text[col]);
                    ASSERT_NE(kind, nullptr) << "row " << row << ", column " << col;
                    EXPECT_EQ(grid[row][col], kind->code) << "row " << row << ", column " << col;
                }
            }
        }
    }
}

// The game adds the world offset to the caption numbers as well, so each world needs its copy.
TEST(ShippedLevels, CaptionsExistForEveryWorld) {
    for (int caption : {999, 1000}) {
        // The offsets are 35 for each world before this one, so the pictures are 999 and 1000 for
        // the first world and 1139 and 1140 for the fifth.
        for (int offset : {0, 35, 70, 105, 140}) {
            int number = caption + offset;
            SCOPED_TRACE("picture " + std::to_string(number));
            Shipped picture = Load(number);
            ASSERT_TRUE(picture.error.empty()) << picture.error;
            auto problems = ValidateCaption(picture.width, picture.height, picture.reader());
            EXPECT_TRUE(problems.empty()) << Joined(problems);
        }
    }
}

}  // namespace
}  // namespace mirello
