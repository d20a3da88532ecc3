// Builds the desktop icons from the game's own art: mirello_icon_build <art folder> <out folder>
// writes mirello-<size>.png for each desktop icon size and mirello.svg, the player's tank on a tile.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "atlas/Art.hpp"

namespace fs = std::filesystem;
using namespace mirello::atlas;

namespace {

// The name has to match a frame that Expand makes from tanks.art, compared character for
// character; without one the build stops with exit code 1.
constexpr const char* kTankFrame = "player_l1_up_0";
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Leaves text as it was when the file cannot be opened. An empty file still counts as read and
// gives an empty string.
bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

struct Icon {
    int size = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
};

// The tank over a dark tile with an outline, its corners cut so it reads as a rounded button.
Icon Compose(const Frame& tank, const Palette& palette) {
    Icon icon;
    // The longer side of the tank makes the square, so the whole grid fits and the centring
    // offsets below are never negative.
    icon.size = std::max(tank.grid.width, tank.grid.height);
    // Everything starts fully transparent; the four corner pixels skipped below stay that way.
    icon.pixels.assign(static_cast<size_t>(icon.size * icon.size), Rgba{});
    const Rgba tile = palette.Colour('k'), edge = palette.Colour('K');
    const int last = icon.size - 1;
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) {
            const bool cornerX = x == 0 || x == last, cornerY = y == 0 || y == last;
            if (cornerX && cornerY) continue;
            icon.pixels[static_cast<size_t>(y * icon.size + x)] = (cornerX || cornerY) ? edge : tile;
        }
    // Integer division puts an odd spare pixel on the right or bottom: a 13-wide tank on a
    // 16-pixel tile gets ox = 1, with one column free on the left and two on the right.
    const int ox = (icon.size - tank.grid.width) / 2, oy = (icon.size - tank.grid.height) / 2;
    for (int y = 0; y < tank.grid.height; ++y)
        for (int x = 0; x < tank.grid.width; ++x) {
            const char c = tank.grid.At(x, y);
            // Drawn after the tile, so a tank cell replaces tile or outline instead of blending
            // with it, alpha included; transparent cells let the tile show.
            if (c != kTransparent) icon.pixels[static_cast<size_t>((y + oy) * icon.size + x + ox)] = palette.Colour(c);
        }
    return icon;
}

// Whole-pixel enlargement keeps the art's edges; below the art's own size the pixels are averaged.
Rgba Sample(const Icon& icon, int size, int x, int y) {
    // From a 16-pixel icon, size 64 repeats each pixel four times each way, while size 24 reads
    // columns 0, 0, 1, 2, 2, 3 and so on.
    if (size >= icon.size) return icon.At(x * icon.size / size, y * icon.size / size);
    // The blocks cover the icon exactly when size divides it: 32 to 16 averages blocks of 2 x 2.
    const int step = icon.size / size;
    int r = 0, g = 0, b = 0, a = 0;
    for (int dy = 0; dy < step; ++dy)
        for (int dx = 0; dx < step; ++dx) {
            const Rgba p = icon.At(x * step + dx, y * step + dy);
            // Colours are weighted by alpha so transparent pixels do not darken the edges. One
            // opaque pixel of red 200 among three clear ones gives 51000 / 255 = 200, with alpha
            // 255 / 4 = 63.
            r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
        }
    // A wholly transparent block would otherwise divide by zero.
    if (a == 0) return {};
    return {static_cast<uint8_t>(r / a), static_cast<uint8_t>(g / a), static_cast<uint8_t>(b / a),
            static_cast<uint8_t>(a / (step * step))};
}

bool SavePng(const Icon& icon, int size, const fs::path& path) {
    // RGBA32 means the bytes lie in the order r, g, b, a on any byte order, which the writes by
    // index below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < size; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad them beyond size * 4.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < size; ++x) {
            const Rgba p = Sample(icon, size, x, y);
            row[x * 4 + 0] = p.r, row[x * 4 + 1] = p.g, row[x * 4 + 2] = p.b, row[x * 4 + 3] = p.a;
        }
    }
    // The picture goes to a neighbouring temporary file and is renamed only once saved, so a
    // failed save leaves an earlier icon in place.
    const fs::path temp = path.string() + ".tmp";
    const bool ok = IMG_SavePNG(surface, temp.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    return ok && !ec;
}

// One rectangle per run of equal pixels in a row, drawn with crisp edges.
bool SaveSvg(const Icon& icon, const fs::path& path) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.size << "\" height=\"" << icon.size
        << "\" viewBox=\"0 0 " << icon.size << " " << icon.size << "\" shape-rendering=\"crispEdges\">\n";
    char hex[10];
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size;) {
            const Rgba p = icon.At(x, y);
            // Equality covers alpha too, and a run ends with its row, so each rectangle has a
            // single fill and opacity.
            int run = 1;
            while (x + run < icon.size && icon.At(x + run, y) == p) ++run;
            if (p.a > 0) {
                std::snprintf(hex, sizeof hex, "#%02x%02x%02x", p.r, p.g, p.b);
                svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\"" << hex
                    << "\"";
                if (p.a < 255) svg << " fill-opacity=\"" << p.a / 255.0 << "\"";
                svg << "/>\n";
            }
            // The loop header has no step of its own; run is at least 1, so x always moves on.
            x += run;
        }
    svg << "</svg>\n";
    std::ofstream out(path, std::ios::binary);
    out << svg.str();
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when reading, parsing or writing fails, and 0 once all
// icons are written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <art folder> <out folder>\n", argv[0]);
        return 2;
    }
    const fs::path artDir = argv[1], outDir = argv[2];
    // Palette, parser and expansion all add to this one list, so a single run reports the problems
    // of all three before it stops.
    std::vector<Error> errors;
    std::string text;
    if (!ReadText(artDir / "palette.txt", text)) {
        std::fprintf(stderr, "%s: cannot read the palette\n", (artDir / "palette.txt").c_str());
        return 1;
    }
    const Palette palette = ParsePalette(text, "palette.txt", errors);
    ArtSet art;
    if (!ReadText(artDir / "tanks.art", text)) {
        std::fprintf(stderr, "%s: cannot read the tanks\n", (artDir / "tanks.art").c_str());
        return 1;
    }
    ParseArt(text, "tanks.art", palette, art, errors);
    const Expanded expanded = Expand(art, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Format().c_str());
    if (!errors.empty()) return 1;
    // Points into expanded.frames, so expanded must outlive it and stay unchanged.
    const Frame* tank = nullptr;
    for (const auto& frame : expanded.frames)
        if (frame.name == kTankFrame) tank = &frame;
    if (!tank) {
        std::fprintf(stderr, "no frame '%s' in tanks.art\n", kTankFrame);
        return 1;
    }
    const Icon icon = Compose(*tank, palette);
    // The result is not checked here; a folder that could not be made shows as a failure to write
    // the first PNG.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (int size : kSizes)
        if (!SavePng(icon, size, outDir / ("mirello-" + std::to_string(size) + ".png"))) {
            std::fprintf(stderr, "cannot write the %d px icon: %s\n", size, SDL_GetError());
            return 1;
        }
    if (!SaveSvg(icon, outDir / "mirello.svg")) {
        std::fprintf(stderr, "cannot write %s\n", (outDir / "mirello.svg").c_str());
        return 1;
    }
    return 0;
}
