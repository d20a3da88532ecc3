// Builds the sprite atlas: mirello_atlas_build <art folder> <atlas folder> [preview.png]
// Reads palette.txt and every *.art file below the art folder and writes sprites.png and sprites.json.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "atlas/Art.hpp"
#include "atlas/Pack.hpp"

namespace fs = std::filesystem;
using namespace mirello::atlas;

namespace {

// Reads in binary so the bytes arrive unchanged. An empty file succeeds with an empty string; a
// file that cannot be opened leaves text as it was.
bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool SavePng(const Image& image, const fs::path& path) {
    // RGBA32 names the byte order in memory, so writing r, g, b, a byte by byte below is right on
    // either endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < image.height; ++y) {
        // Rows start pitch bytes apart, which may be more than width * 4.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.At(x, y);
            row[x * 4 + 0] = p.r;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.b;
            row[x * 4 + 3] = p.a;
        }
    }
    // Written beside the target and renamed, so an interrupted build never leaves half a picture.
    const fs::path temp = path.string() + ".tmp";
    const bool ok = IMG_SavePNG(surface, temp.c_str()) == 0;
    // Freed before the result is tested, so both outcomes release the surface.
    SDL_FreeSurface(surface);
    if (!ok) return false;
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <art folder> <atlas folder> [preview.png]\n", argv[0]);
        return 2;
    }
    const fs::path artDir = argv[1], outDir = argv[2];
    std::vector<Error> errors;

    const fs::path palettePath = artDir / "palette.txt";
    std::string text;
    // Unlike an unreadable art file, a missing palette ends the run at once, because every art
    // file is parsed against it.
    if (!ReadText(palettePath, text)) {
        std::fprintf(stderr, "%s:0: cannot read the palette\n", palettePath.c_str());
        return 1;
    }
    const Palette palette = ParsePalette(text, palettePath.string(), errors);

    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(artDir))
        if (entry.is_regular_file() && entry.path().extension() == ".art") sources.push_back(entry.path());
    // Directory iteration has no specified order. Sorting makes the order of parsing, and of the
    // errors it reports, repeatable from run to run.
    std::sort(sources.begin(), sources.end());

    ArtSet art;
    for (const auto& path : sources) {
        if (!ReadText(path, text)) {
            errors.push_back({path.string(), 0, "cannot read"});
            continue;
        }
        ParseArt(text, path.string(), palette, art, errors);
    }
    // Expand even after parse errors, so one run reports duplicates and missing sources too.
    const Expanded expanded = Expand(art, errors);
    // Nothing has been written up to here, so a failed build leaves the previous atlas files
    // untouched.
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Format().c_str());
        std::fprintf(stderr, "atlas: %zu error(s), nothing written\n", errors.size());
        return 1;
    }

    // Sizes follow the frame order, which is what lets places[i] belong to frames[i] in Compose
    // and in the JSON below.
    std::vector<Size> sizes;
    for (const auto& f : expanded.frames) sizes.push_back({f.grid.width, f.grid.height});
    const Packing packing = Pack(sizes, 1);
    const Image page = Compose(expanded.frames, packing, palette);

    nlohmann::ordered_json json;
    // Set to an object explicitly, so an empty art set is written as {} rather than null;
    // ordered_json keeps names in insertion order.
    json["sprites"] = nlohmann::ordered_json::object();
    for (size_t i = 0; i < expanded.frames.size(); ++i) {
        const Frame& f = expanded.frames[i];
        // x and y count from the page's top-left corner, while the pivot counts from the sprite's
        // own bottom-left.
        json["sprites"][f.name] = {{"x", packing.places[i].x}, {"y", packing.places[i].y}, {"w", f.grid.width},
                                   {"h", f.grid.height},       {"pivotX", f.pivot.x},      {"pivotY", f.pivot.y}};
    }
    json["animations"] = nlohmann::ordered_json::object();
    for (const auto& a : expanded.animations) json["animations"][a.name] = {{"frames", a.frames}, {"fps", a.fps}};

    std::error_code ec;
    // The error-code overload does not throw; if the folder could not be made, the save that
    // follows fails and reports it.
    fs::create_directories(outDir, ec);
    if (!SavePng(page, outDir / "sprites.png")) {
        std::fprintf(stderr, "atlas: cannot write %s: %s\n", (outDir / "sprites.png").c_str(), IMG_GetError());
        return 1;
    }
    {
        const fs::path jsonPath = outDir / "sprites.json", temp = jsonPath.string() + ".tmp";
        std::ofstream out(temp, std::ios::binary);
        out << json.dump(1) << "\n";
        out.close();
        // The close above flushes, so a failed write shows in the stream state here. The rename
        // runs only when the stream is good, and the comma expression then yields ec as the
        // condition.
        if (!out || (fs::rename(temp, jsonPath, ec), ec)) {
            std::fprintf(stderr, "atlas: cannot write %s\n", jsonPath.c_str());
            return 1;
        }
    }
    // The preview comes last, so if it fails the exit code is 1 but the atlas and its JSON are
    // already in place.
    if (argc == 4 && !SavePng(Preview(page, 3, {128, 128, 128, 255}), argv[3])) {
        std::fprintf(stderr, "atlas: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("atlas: %zu sprites, %zu animations on a %dx%d page\n", expanded.frames.size(),
                expanded.animations.size(), packing.width, packing.height);
    return 0;
}
