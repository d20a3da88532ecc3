#pragma once
// Shelf packing of sprite rectangles into one atlas page, and drawing the page's pixels.
#include <vector>

#include "atlas/Art.hpp"

namespace mirello::atlas {

struct Size {
    int width = 0, height = 0;
};

struct Placement {
    int x = 0, y = 0;  // top-left of the sprite's pixels on the page
};

struct Packing {
    int width = 0, height = 0;
    std::vector<Placement> places;  // same order as the input sizes
};

// Every rectangle keeps `padding` empty pixels to its neighbours and to the page edge. The page is the
// smallest power-of-two square, or a power-of-two width twice its height, that holds everything.
Packing Pack(const std::vector<Size>& sizes, int padding);

struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

Image Render(const Grid& grid, const Palette& palette);
Image Compose(const std::vector<Frame>& frames, const Packing& packing, const Palette& palette);
// The page scaled up by a whole factor over an opaque background, for looking at the art.
Image Preview(const Image& page, int scale, Rgba background);

}  // namespace mirello::atlas
