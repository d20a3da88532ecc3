/*
 * Turns PNG bytes into exact RGBA pixels and back. Loading runs from file to bytes, through a walk
 * over the chunks, to a stripped copy, and SDL_image is handed that copy alone; the decoded
 * surface is converted to RGBA32 and its rows are packed into a vector. Decoding ends in
 * FromPixels, which sets size and pixels together and puts the vector behind a shared pointer to
 * const. Encoding builds the PNG by hand around zlib's output. Failures come back as none, false,
 * an empty string or an empty picture.
 */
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

// PNG stores its numbers high byte first: the bytes 0, 0, 1, 0 give 256. Four bytes must be
// readable at `p`.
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
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 is the least it
    // can take. `at` never passes `size`, which keeps this unsigned subtraction from wrapping.
    while (size - at >= 12) {
        const uint32_t length = BigEndian32(&bytes[at]);
        // The length is held against what remains before anything is read through it: with 20
        // bytes left, at most 8 of them can be data.
        if (length > 0x7FFFFFFFu || size - at - 12 < length) return false;
        const unsigned char* type = &bytes[at + 4];
        const uint32_t stored = BigEndian32(&bytes[at + 8 + length]);
        // The checksum covers the type and the data but not the length field, hence 4 more than
        // `length`.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
        if (crc != stored) return false;
        if (first) {
            // The header must come first. Its data starts with width and height, so the sides are
            // checked here, before a decoder can reserve memory for them.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            const uint32_t width = BigEndian32(type + 4), height = BigEndian32(type + 8);
            if (width == 0 || height == 0 || width > maxWidth || height > maxHeight) return false;
            first = false;
        }
        // Bytes after IEND are not looked at. Leaving the loop without meeting it means the file
        // was cut off.
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

// The chunks that make the pixels: the critical ones and the transparency. The rest (texts,
// compressed texts, colour profiles, times) the game never reads, and a compressed one can cost
// far more to unpack than its size says, so they are dropped before the decoder sees them.
bool ChunkMakesPixels(const unsigned char* type) {
    // Bit 0x20 is the letter's case: 'I' of IDAT is 0x49, bit clear, so critical; 't' of tRNS is
    // 0x74, bit set, so it has to be let in by name.
    const bool critical = (type[0] & 0x20) == 0;
    return critical || std::memcmp(type, "tRNS", 4) == 0;
}

// The picture with only those chunks; `bytes` must be a whole PNG (IsWholePng).
std::string PixelChunksOnly(const unsigned char* bytes, size_t size) {
    // The signature and the kept chunks are copied byte for byte, so their checksums stay valid.
    // The lengths are used unchecked, which is why the whole-PNG check has to come first.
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
    // Files over 256 MiB are refused before the buffer is sized.
    if (ec || size > (256u << 20)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.resize(size);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A file that became shorter after its size was taken counts as unreadable.
    return static_cast<size_t>(in.gcount()) == size;
}

}  // namespace

Picture Picture::FromPixels(int width, int height, std::vector<Color32> topDownRows) {
    Picture picture;
    // Widening `width` first makes the product a size_t, not an int. A 3 by 2 picture needs
    // exactly 6 entries.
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
    // Callers can tighten the limits but not raise them past kMaxSide. A negative limit becomes 0,
    // which refuses every picture, since a side is at least 1.
    maxWidth = std::clamp(maxWidth, 0, kMaxSide);
    maxHeight = std::clamp(maxHeight, 0, kMaxSide);
    // SDL takes the length as an int, so a larger size is turned away before the cast further
    // down.
    if (!bytes || size > static_cast<size_t>(INT32_MAX) ||
        !IsWholePng(bytes, size, static_cast<uint32_t>(maxWidth), static_cast<uint32_t>(maxHeight)))
        return std::nullopt;

    // SDL reads straight from this string, so it has to stay alive until the picture is loaded.
    const std::string pixelsOnly = PixelChunksOnly(bytes, size);
    SDL_RWops* rw = SDL_RWFromConstMem(pixelsOnly.data(), static_cast<int>(pixelsOnly.size()));
    if (!rw) return std::nullopt;
    // The 1 hands `rw` over to SDL_image, which closes it on failure too.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return std::nullopt;
    // A plain conversion copies channels as they are (blending is off during it).
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;

    std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * rgba->h);
    SDL_LockSurface(rgba);
    // A surface row may be padded: `pitch` can exceed w * 4, so rows are copied one by one into
    // the packed vector.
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
    // The 16 fixed bytes end with the IHDR type, so width sits at 16 and height at 20. Neither
    // checksums nor kMaxSide are applied, so a file can report a size here and still be refused by
    // LoadPng.
    const uint32_t width = BigEndian32(head + 16), height = BigEndian32(head + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

Color32 Picture::GetPixel(int x, int y) const {
    // This also covers the empty picture, whose `pixels_` is null: with a width of 0, any x is out
    // of range.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows are stored top down while y counts from the bottom: in a picture 10 high, y = 0 reads
    // row 9.
    return (*pixels_)[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

const std::vector<Color32>& Picture::TopDownPixels() const {
    // A static gives the empty picture something that lasts for the returned reference.
    static const std::vector<Color32> kNone;
    return pixels_ ? *pixels_ : kNone;
}

std::optional<std::string> Picture::EncodePng() const {
    static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");
    if (Empty()) return std::nullopt;
    // Each row is filtered against the one above ("up"): a game screen repeats down its tiles, so
    // that and zlib's fastest level give a small file at a fraction of the default's time.
    constexpr unsigned char kUpFilter = 2;
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Each row gets one more byte in front for its filter number.
    std::string raw(static_cast<size_t>(height_) * (rowBytes + 1), '\0');
    const auto* pixels = reinterpret_cast<const unsigned char*>(pixels_->data());
    for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
        auto* out = reinterpret_cast<unsigned char*>(raw.data()) + y * (rowBytes + 1);
        const unsigned char* row = pixels + y * rowBytes;
        out[0] = kUpFilter;
        if (y == 0) {
            // The row above the first counts as zeros, so its difference is the row itself.
            std::memcpy(out + 1, row, rowBytes);
        } else {
            const unsigned char* above = row - rowBytes;
            // The difference wraps at 256: 5 under 10 is stored as 251, and the reader's 251 + 10
            // = 261 wraps back to 5.
            for (size_t i = 0; i < rowBytes; ++i) out[1 + i] = static_cast<unsigned char>(row[i] - above[i]);
        }
    }
    // This starts as the upper bound and compress2 replaces it with the real length, to which the
    // string is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1A\n", 8);
    auto put32 = [&](uint32_t v) {
        const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
        png.append(bytes, 4);
    };
    auto chunk = [&](const char* type, const std::string& data) {
        put32(static_cast<uint32_t>(data.size()));
        // Marks where the type begins, so that the checksum leaves out the length written just
        // before.
        const size_t from = png.size();
        png.append(type, 4);
        png += data;
        put32(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(png.data() + from), static_cast<uInt>(png.size() - from))));
    };
    std::string header;
    for (uint32_t v : {static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)})
        for (int shift : {24, 16, 8, 0}) header += static_cast<char>(v >> shift);
    // 8 bits a sample, red, green, blue and alpha; deflate, the standard filters, no interlace.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

bool Picture::SavePng(const fs::path& file) const {
    auto png = EncodePng();
    if (!png) return false;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    return WriteOutputFile(file, *png).ok();
}

}  // namespace mirello
