#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"

namespace mirello {

// A picture whose pixels can be read exactly, as stored: no premultiplied alpha, no colour
// conversion. Copies share the same immutable pixels.
class Picture {
public:
    Picture() = default;

    // Rows listed from the top row down, as an image is usually written out. A pixel list of the
    // wrong size, or a size that is not positive, gives an empty picture.
    static Picture FromPixels(int width, int height, std::vector<Color32> topDownRows);
    // A PNG file (any PNG colour type; read as 8-bit RGBA). None when missing, truncated or not a PNG.
    static std::optional<Picture> LoadPng(const std::filesystem::path& file);
    // The width and height a PNG file's header declares, read without decoding anything, so a
    // caller can refuse a picture by its size cheaply. None when the file does not start as a PNG.
    static std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file);
    // The same from bytes in memory (a download): none as well when a side is over its limit,
    // which is checked before any pixel memory is taken.
    static std::optional<Picture> DecodePng(const void* data, size_t size, int maxWidth = kMaxSide,
                                            int maxHeight = kMaxSide);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // x from the left, y from the BOTTOM row. Outside the picture: transparent black.
    Color32 GetPixel(int x, int y) const;
    // Rows from the top down, width × height entries.
    const std::vector<Color32>& TopDownPixels() const;

    // A whole PNG with only the chunks that make its pixels (the critical ones and tRNS), as
    // DecodePng reads it; empty for anything that is not a whole PNG.
    static std::string WithoutAncillaryChunks(std::string_view png);

    // The picture as an 8-bit RGBA PNG; none for an empty picture or when encoding fails.
    std::optional<std::string> EncodePng() const;
    // Writes the PNG as WriteOutputFile does, first making its folder (for tools and test
    // fixtures); false (and nothing half-written left behind) on failure.
    bool SavePng(const std::filesystem::path& file) const;

    // Largest side accepted when loading, so a hostile file cannot ask for gigabytes.
    static constexpr int kMaxSide = 8192;

private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const std::vector<Color32>> pixels_;
};

}  // namespace mirello
