/*
 * Turns a grid of level codes into coloured pixels and moves such pixels to and from PNG files.
 * PictureOfGrid output can go straight to SavePng, while LoadPng fills the same bottom-up struct
 * from disk. Both PNG functions hand the file format to ::mirello::Picture and explain a failure
 * through the error text.
 */
#include "Picture.hpp"

#include <string>

#include "game/map/BlockPalette.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello::levels {

Picture PictureOfGrid(const LevelGrid& grid) {
    Picture picture;
    picture.height = static_cast<int>(grid.size());
    // The first row sets the width for the whole picture, so the other rows must be at least that
    // long.
    picture.width = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const BlockKind* kind = FindBlockByCode(grid[y][x]);
            // A code without a palette entry becomes a fully transparent pixel, which breaks the
            // colour rule of full opacity.
            picture.At(x, y) = kind ? kind->colour : Color32{0, 0, 0, 0};
        }
    }
    return picture;
}

Picture LoadPng(const std::string& path, std::string& error) {
    Picture picture;
    const auto loaded = ::mirello::Picture::LoadPng(path);
    if (!loaded) {
        error = "missing, damaged, not a PNG, or larger than " + std::to_string(::mirello::Picture::kMaxSide) +
                " pixels a side";
        return picture;
    }
    picture.width = loaded->Width();
    picture.height = loaded->Height();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.At(x, y) = loaded->GetPixel(x, y);
    return picture;
}

bool SavePng(const Picture& picture, const std::string& path, std::string& error) {
    std::vector<Color32> topDown;
    topDown.reserve(picture.pixels.size());
    // FromPixels gets the top row first, so a picture 3 rows high is pushed as rows 2, 1, 0.
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) topDown.push_back(picture.At(x, y));
    const auto out = ::mirello::Picture::FromPixels(picture.width, picture.height, std::move(topDown));
    if (out.Empty()) {
        error = "the picture is empty";
        return false;
    }
    if (!out.SavePng(path)) {
        error = "the file could not be written";
        return false;
    }
    return true;
}

}  // namespace mirello::levels
