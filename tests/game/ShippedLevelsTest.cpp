#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/map/LevelValidator.hpp"

namespace mirello {
namespace {

// A picture read the way the game reads it: through SDL2_image, y counted from the bottom.
struct Shipped {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    std::string error;
    PixelAt reader() const {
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
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = path + ": " + SDL_GetError();
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h);
    for (int row = 0; row < rgba->h; ++row) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            out.pixels[static_cast<size_t>(rgba->h - 1 - row) * rgba->w + x] = {
                src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]};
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
        auto [at, fresh] = seen.emplace(grid, number);
        EXPECT_TRUE(fresh) << "picture " << number << " repeats picture " << at->second;
    }
}

// The game adds the world offset to the caption numbers as well, so each world needs its copy.
TEST(ShippedLevels, CaptionsExistForEveryWorld) {
    for (int caption : {999, 1000}) {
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
