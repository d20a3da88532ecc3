/*
 * Checks the level and caption pictures in the build assets against the game's own validators and
 * against the text files they are made from. Load turns a picture into pixels with row 0 at the
 * bottom, and its reader() hands them to ValidatePicture, ValidateCaption or CodesOfPicture. The
 * tests need no running game. Pictures are numbered straight through the worlds, 35 to each, so
 * five worlds give 1 to 175.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/map/BlockPalette.hpp"
#include "game/map/LevelValidator.hpp"

namespace mirello {
namespace {

// A picture read the way the game reads it: through SDL2_image, y counted from the bottom.
struct Shipped {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    // Empty means the picture was read. Check it before using reader(), since a failed load leaves
    // no pixels to index.
    std::string error;
    PixelAt reader() const {
        // The function holds a pointer to this object and checks no bounds, so the Shipped must
        // outlive it and x and y must lie inside the picture.
        return [this](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
    }
};

Shipped Load(int number) {
    Shipped out;
    std::string path = MIRELLO_BUILD_ASSETS "/Levels/" + std::to_string(number) + ".png";
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        out.error = path + ": " + IMG_GetError();
        return out;
    }
    // RGBA32 puts the bytes in the order R, G, B, A on every platform, whatever format the PNG
    // had, and the copy below relies on that.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the loaded one is released here, before the
    // failure check, and neither path leaks it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = path + ": " + SDL_GetError();
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h);
    for (int row = 0; row < rgba->h; ++row) {
        // Rows are pitch bytes apart, which may be more than 4 * w because of padding.
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            // Turns the picture over: with a height of 26, surface row 0 lands in row 25 and
            // surface row 25 in row 0.
            out.pixels[static_cast<size_t>(rgba->h - 1 - row) * rgba->w + x] = {src[4 * x], src[4 * x + 1],
                                                                                src[4 * x + 2], src[4 * x + 3]};
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += "  " + p + "\n";
    return all;
}

TEST(ShippedLevels, EveryLevelOfEveryWorldIsPlayable) {
    for (int number = 1; number <= 175; ++number) {
        SCOPED_TRACE("picture " + std::to_string(number));
        Shipped picture = Load(number);
        // An unreadable picture ends the test here, while a failed validation below is reported
        // and the loop goes on.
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
        // emplace keeps the entry already there, so for a repeated grid at->second is the number
        // of the earlier picture.
        auto [at, fresh] = seen.emplace(grid, number);
        EXPECT_TRUE(fresh) << "picture " << number << " repeats picture " << at->second;
    }
}

// The text source reads like the field: its first line is the top row. A picture packed upside
// down or shifted would still be a valid level, just not the one that was designed.
TEST(ShippedLevels, PicturesMatchTheirTextSources) {
    for (int world = 1; world <= 5; ++world) {
        for (int level = 1; level <= 35; ++level) {
            // World 2 level 1 is picture 36, and world 5 level 35 is picture 175.
            int number = (world - 1) * 35 + level;
            SCOPED_TRACE("picture " + std::to_string(number));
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
                // The file starts with the top row and the grid with the bottom one, so grid row 0
                // is compared with lines[25].
                const std::string& text = lines[25 - row];
                ASSERT_EQ(text.size(), 26u) << "row " << row;
                for (int col = 0; col < 26; ++col) {
                    const BlockKind* kind = FindBlockBySymbol(text[col]);
                    // Must stop the test, because kind is dereferenced on the next line.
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
        // One offset for each world, 35 levels apart: the captions run from 999 and 1000 up to
        // 1139 and 1140, clear of the level numbers.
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
