// A level picture as the game reads it (the PNG loader) and as the level checks judge it. The
// loader never crashes and hands back exact pixels; a picture the checks pass is a playable level.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "levels/LevelValidator.hpp"
#include "platform/resources/Picture.hpp"

namespace {

namespace fs = std::filesystem;

// Stops the run on a broken promise, naming the line that states it.
void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

fs::path g_folder;

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The input with every whole chunk's checksum made right: a mutation nearly always breaks one, and
// the loader refuses such a file before its decoder sees it.
std::string WithChecksums(const uint8_t* data, size_t size) {
    std::string out(reinterpret_cast<const char*>(data), size);
    for (size_t at = 8; size >= 12 && at <= size - 12;) {
        const uint32_t length = BigEndian32(data + at);
        if (length > size - 12 - at) break;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) out[at + 8 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        at += 12 + length;
    }
    return out;
}

bool SamePixels(const mirello::Picture& a, const mirello::Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const auto& pa = a.TopDownPixels();
    const auto& pb = b.TopDownPixels();
    for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i].r != pb[i].r || pa[i].g != pb[i].g || pa[i].b != pb[i].b || pa[i].a != pb[i].a) return false;
    return true;
}

void Check(const std::string& bytes) {
    const fs::path file = g_folder / "level.png";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto picture = mirello::Picture::LoadPng(file);
    if (!picture) return;

    const int width = picture->Width(), height = picture->Height();
    // The size the game reads from the header to refuse a picture is the size it would decode.
    Require(mirello::Picture::PngSize(file) == std::make_pair(width, height));
    Require(width >= 1 && height >= 1 && width <= mirello::Picture::kMaxSide && height <= mirello::Picture::kMaxSide);
    Require(picture->TopDownPixels().size() == static_cast<size_t>(width) * height);
    const auto pixel = [&](int x, int y) { return picture->GetPixel(x, y); };
    Require(pixel(-1, 0).a == 0 && pixel(width, 0).a == 0 && pixel(0, height).a == 0);

    const auto problems = mirello::ValidatePicture(width, height, pixel);
    (void)mirello::ValidateCaption(width, height, pixel);
    const mirello::LevelGrid grid = mirello::CodesOfPicture(width, height, pixel);
    if (problems.empty()) {
        // A picture the checks pass is a whole battlefield whose codes pass the level rules too.
        Require(width == mirello::level::kFieldSize && height == mirello::level::kFieldSize);
        Require(grid.size() == static_cast<size_t>(height));
        Require(mirello::ValidateLevel(grid).empty());
    }

    // What is loaded is what was stored: written out and read back, every channel is the same.
    if (static_cast<size_t>(width) * height <= 4096) {
        const fs::path copy = g_folder / "copy.png";
        Require(picture->SavePng(copy));
        const auto again = mirello::Picture::LoadPng(copy);
        Require(again && SamePixels(*picture, *again));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory-backed folder keeps the file round trips cheap.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    g_folder = base / ("mirello-fuzz-picture-" + std::to_string(getpid()));
    fs::create_directories(g_folder, ec);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game refuses any level picture but 26 x 26 by its header before decoding; a decode of
    // millions of pixels would only cost time here.
    if (size >= 24 && uint64_t{BigEndian32(data + 16)} * BigEndian32(data + 20) > (1u << 20)) return 0;
    Check(std::string(reinterpret_cast<const char*>(data), size));
    Check(WithChecksums(data, size));
    return 0;
}
