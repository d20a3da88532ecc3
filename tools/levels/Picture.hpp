#pragma once
#include <string>
#include <vector>

#include "levels/LevelValidator.hpp"
#include "platform/core/Math.hpp"

namespace mirello::levels {

// A picture's pixels, x from the left and y from the bottom, as the game reads them.
struct Picture {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // row-major from the bottom row
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Color32& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    PixelAt Reader() const {
        return [this](int x, int y) { return At(x, y); };
    }
};

Picture PictureOfGrid(const LevelGrid& grid);

// PNG in and out through the game's own picture loader, so a tool reads a level exactly as the
// game does (8-bit RGBA, the same size limit). On failure the error text is set and the picture
// is empty / false is returned.
Picture LoadPng(const std::string& path, std::string& error);
bool SavePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace mirello::levels
