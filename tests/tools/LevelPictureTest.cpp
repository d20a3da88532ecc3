#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "levels/Picture.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello::levels {
namespace {

namespace fs = std::filesystem;

// The level tools read pictures with the game's loader, so a picture the game would refuse for its
// size is refused by the tools too, before any pixel is decoded.
TEST(LevelPicture, ToolsReadUpToTheGamesSizeLimit) {
    const fs::path dir = fs::temp_directory_path() / ("mirello-level-picture-" + std::to_string(::getpid()));
    constexpr int kMax = ::mirello::Picture::kMaxSide;
    struct Case {
        int width, height;
        bool read;
    } cases[] = {{26, 26, true}, {kMax, 1, true}, {1, kMax, true}, {kMax + 1, 1, false}, {1, kMax + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const fs::path file = dir / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        std::vector<Color32> pixels(static_cast<size_t>(c.width) * c.height, {186, 88, 52, 255});
        pixels[pixels.size() - 1] = {22, 24, 34, 255};  // the last pixel of the top-down rows: bottom right
        ASSERT_TRUE(::mirello::Picture::FromPixels(c.width, c.height, pixels).SavePng(file));

        std::string error;
        Picture picture = LoadPng(file.string(), error);
        if (c.read) {
            EXPECT_TRUE(error.empty()) << error;
            ASSERT_EQ(picture.width, c.width);
            ASSERT_EQ(picture.height, c.height);
            EXPECT_EQ(picture.At(c.width - 1, 0), (Color32{22, 24, 34, 255})) << "rows count from the bottom";
        } else {
            EXPECT_TRUE(picture.pixels.empty());
            EXPECT_NE(error.find(std::to_string(kMax)), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mirello::levels
