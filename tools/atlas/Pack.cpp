/*
 * Lays sprite rectangles out on one page and paints the pixels. Pack sorts the rectangles and has
 * Shelve try page widths that double from 64 until the layout fits. Compose then draws frame i at
 * place i, so the frames and the packing must come from the same list in the same order. Render
 * paints a single grid by itself, and Preview enlarges a finished page.
 */
#include "atlas/Pack.hpp"

#include <algorithm>
#include <numeric>

namespace mirello::atlas {

namespace {

// Shelves across a page of the given width; returns the used height, or -1 if something is too wide.
int Shelve(const std::vector<Size>& sizes, const std::vector<size_t>& order, int width, int padding,
           std::vector<Placement>& places) {
    int x = padding, y = padding, shelf = 0;
    for (size_t i : order) {
        const Size s = sizes[i];
        if (padding + s.width + padding > width) return -1;
        // With padding 1 and 16x16 sprites on a width of 64, x runs 1, 18, 35, 52; the fourth
        // would need 52 + 16 + 1 = 69, so it opens a new shelf at y = 1 + 16 + 1 = 18.
        if (x + s.width + padding > width) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        // Stored under the input index, not the sorted position, so callers can pair places with
        // their own list.
        places[i] = {x, y};
        x += s.width + padding;
        shelf = std::max(shelf, s.height);
    }
    return y + shelf + padding;
}

}  // namespace

Packing Pack(const std::vector<Size>& sizes, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first keeps shelves full; the name order of equal sizes stays as given.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    Packing packing;
    packing.places.resize(sizes.size());
    for (int width = 64;; width *= 2) {
        const int used = Shelve(sizes, order, width, padding, packing.places);
        if (used < 0 || used > width) continue;
        packing.width = width;
        // A used height of 18 at width 64 gives a 64x32 page; 35 gives 64x64.
        packing.height = used <= width / 2 ? width / 2 : width;
        return packing;
    }
}

Image Render(const Grid& grid, const Palette& palette) {
    Image image{grid.width, grid.height, {}};
    image.pixels.reserve(grid.cells.size());
    for (char c : grid.cells) image.pixels.push_back(palette.Colour(c));
    return image;
}

Image Compose(const std::vector<Frame>& frames, const Packing& packing, const Palette& palette) {
    Image page{packing.width, packing.height, {}};
    page.pixels.assign(static_cast<size_t>(page.width * page.height), Rgba{});
    for (size_t i = 0; i < frames.size(); ++i) {
        const Grid& g = frames[i].grid;
        const Placement p = packing.places[i];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) page.At(p.x + x, p.y + y) = palette.Colour(g.At(x, y));
    }
    return page;
}

Image Preview(const Image& page, int scale, Rgba background) {
    Image out{page.width * scale, page.height * scale, {}};
    out.pixels.resize(static_cast<size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const Rgba s = page.At(x / scale, y / scale);
            const int a = s.a;
            // Blends by alpha in int, as the products exceed eight bits: 200 over 128 at alpha 128
            // is 41856 / 255 = 164.
            auto mix = [&](uint8_t fg, uint8_t bg) { return static_cast<uint8_t>((fg * a + bg * (255 - a)) / 255); };
            out.At(x, y) = {mix(s.r, background.r), mix(s.g, background.g), mix(s.b, background.b), 255};
        }
    }
    return out;
}

}  // namespace mirello::atlas
