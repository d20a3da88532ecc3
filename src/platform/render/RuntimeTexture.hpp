#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello {

// What a picture from outside the game may cost before it is decoded.
struct TextureLimits {
    size_t maxBytes = 4u << 20;
    int maxWidth = 2048;
    int maxHeight = 2048;
};

// Work on a decoded picture's pixels (rows top down), done where it is decoded. A plain function:
// it runs on a web worker.
using PictureFilter = void (*)(std::vector<Color32>& topDownPixels);

// A picture made at run time (a download), shown by an Image or a SpriteRenderer through their
// `texture` field in place of an atlas sprite. The renderer uploads it on first draw and lets the
// upload go once the last holder drops it.
class RuntimeTexture {
public:
    // A PNG in memory within the limits; the reason there is none otherwise. `filter`, when
    // given, runs over the pixels before the texture is made.
    static Result<std::shared_ptr<const RuntimeTexture>> Decode(std::string_view bytes,
                                                                const TextureLimits& limits = {},
                                                                PictureFilter filter = nullptr);
    // How many pictures Decode has decoded on the calling thread, so tests can check that downloads
    // never decode on the main one.
    static uint64_t DecodedOnThisThread();
    // Null for an empty picture.
    static std::shared_ptr<const RuntimeTexture> FromPicture(Picture picture);

    const Picture& picture() const { return picture_; }
    int width() const { return picture_.Width(); }
    int height() const { return picture_.Height(); }
    // Distinct for every texture made, so the renderer's uploads never mix two of them up.
    uint64_t id() const { return id_; }

private:
    RuntimeTexture() = default;
    Picture picture_;
    uint64_t id_ = 0;
};

}  // namespace mirello
