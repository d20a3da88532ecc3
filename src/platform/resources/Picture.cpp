#include "platform/resources/Picture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/storage/Files.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Walks the chunk list with its checksums up to IEND. The decoder alone may hand back a partly
// filled picture for a cut-off file; a level read from such a picture would be silently wrong.
bool IsWholePng(const unsigned char* bytes, size_t size, uint32_t maxWidth, uint32_t maxHeight) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool first = true;
    while (size - at >= 12) {
        const uint32_t length = BigEndian32(&bytes[at]);
        if (length > 0x7FFFFFFFu || size - at - 12 < length) return false;
        const unsigned char* type = &bytes[at + 4];
        const uint32_t stored = BigEndian32(&bytes[at + 8 + length]);
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
        if (crc != stored) return false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            const uint32_t width = BigEndian32(type + 4), height = BigEndian32(type + 8);
            if (width == 0 || height == 0 || width > maxWidth || height > maxHeight) return false;
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

// The chunks that make the pixels: the critical ones and the transparency. The rest (texts,
// compressed texts, colour profiles, times) the game never reads, and a compressed one can cost
// far more to unpack than its size says, so they are dropped before the decoder sees them.
bool ChunkMakesPixels(const unsigned char* type) {
    const bool critical = (type[0] & 0x20) == 0;
    return critical || std::memcmp(type, "tRNS", 4) == 0;
}

// The picture with only those chunks; `bytes` must be a whole PNG (IsWholePng).
std::string PixelChunksOnly(const unsigned char* bytes, size_t size) {
    std::string out(reinterpret_cast<const char*>(bytes), 8);
    out.reserve(size);
    for (size_t at = 8; size - at >= 12;) {
        const size_t whole = 12 + BigEndian32(&bytes[at]);
        if (ChunkMakesPixels(&bytes[at + 4])) out.append(reinterpret_cast<const char*>(&bytes[at]), whole);
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += whole;
    }
    return out;
}

}  // namespace

std::string Picture::WithoutAncillaryChunks(std::string_view png) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    if (!IsWholePng(bytes, png.size(), kMaxSide, kMaxSide)) return {};
    return PixelChunksOnly(bytes, png.size());
}

namespace {

bool ReadFile(const fs::path& file, std::vector<unsigned char>& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    const auto size = fs::file_size(file, ec);
    if (ec || size > (256u << 20)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.resize(size);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

}  // namespace

Picture Picture::FromPixels(int width, int height, std::vector<Color32> topDownRows) {
    Picture picture;
    if (width <= 0 || height <= 0 || topDownRows.size() != static_cast<size_t>(width) * height) return picture;
    picture.width_ = width;
    picture.height_ = height;
    picture.pixels_ = std::make_shared<const std::vector<Color32>>(std::move(topDownRows));
    return picture;
}

std::optional<Picture> Picture::LoadPng(const fs::path& file) {
    std::vector<unsigned char> data;
    if (!ReadFile(file, data)) return std::nullopt;
    return DecodePng(data.data(), data.size());
}

std::optional<Picture> Picture::DecodePng(const void* data, size_t size, int maxWidth, int maxHeight) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    maxWidth = std::clamp(maxWidth, 0, kMaxSide);
    maxHeight = std::clamp(maxHeight, 0, kMaxSide);
    if (!bytes || size > static_cast<size_t>(INT32_MAX) ||
        !IsWholePng(bytes, size, static_cast<uint32_t>(maxWidth), static_cast<uint32_t>(maxHeight)))
        return std::nullopt;

    const std::string pixelsOnly = PixelChunksOnly(bytes, size);
    SDL_RWops* rw = SDL_RWFromConstMem(pixelsOnly.data(), static_cast<int>(pixelsOnly.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return std::nullopt;
    // A plain conversion copies channels as they are (blending is off during it).
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;

    std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * rgba->w],
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    const int width = rgba->w, height = rgba->h;
    SDL_FreeSurface(rgba);
    return FromPixels(width, height, std::move(pixels));
}

std::optional<std::pair<int, int>> Picture::PngSize(const fs::path& file) {
    static const unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    unsigned char head[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, kStart, sizeof kStart) != 0)
        return std::nullopt;
    const uint32_t width = BigEndian32(head + 16), height = BigEndian32(head + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

Color32 Picture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return (*pixels_)[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

const std::vector<Color32>& Picture::TopDownPixels() const {
    static const std::vector<Color32> kNone;
    return pixels_ ? *pixels_ : kNone;
}

std::optional<std::string> Picture::EncodePng() const {
    static_assert(sizeof(Color32) == 4, "pixels are handed to SDL as packed RGBA bytes");
    if (Empty()) return std::nullopt;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels_->data()), width_, height_,
                                                              32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::nullopt;
    // Encoded into memory, so that writing it out follows one rule for every file the game makes.
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    std::string png;
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &png;
    sink->size = [](SDL_RWops* rw) -> Sint64 { return static_cast<std::string*>(rw->hidden.unknown.data1)->size(); };
    sink->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        // Only where the end is can be asked; the encoder writes straight through.
        const auto end = static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? end : -1;
    };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return std::nullopt;
    return png;
}

bool Picture::SavePng(const fs::path& file) const {
    auto png = EncodePng();
    if (!png) return false;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    return WriteOutputFile(file, *png, nullptr);
}

}  // namespace mirello
