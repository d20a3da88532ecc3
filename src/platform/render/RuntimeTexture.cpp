/*
 * Turns PNG bytes or a ready picture into a shared, read-only texture with its own id. Decode
 * checks the byte count, decodes within the pixel limits and ends in FromPicture, which numbers
 * the texture.
 */
#include "platform/render/RuntimeTexture.hpp"

#include <atomic>

namespace mirello {

std::shared_ptr<const RuntimeTexture> RuntimeTexture::FromPicture(Picture picture) {
    static std::atomic<uint64_t> next{1};
    if (picture.Empty()) return nullptr;
    std::shared_ptr<RuntimeTexture> texture(new RuntimeTexture());
    texture->picture_ = std::move(picture);
    // Atomic, so concurrent calls still get different ids; the first is 1, which leaves 0 for
    // unset.
    texture->id_ = next++;
    return texture;
}

std::shared_ptr<const RuntimeTexture> RuntimeTexture::Decode(std::string_view bytes, const TextureLimits& limits,
                                                             std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<const RuntimeTexture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // By default 4194304 bytes still pass; one more is refused before any decoding.
    if (bytes.size() > limits.maxBytes)
        return fail("picture of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                    std::to_string(limits.maxBytes));
    auto picture = Picture::DecodePng(bytes.data(), bytes.size(), limits.maxWidth, limits.maxHeight);
    if (!picture)
        return fail("not a whole PNG within " + std::to_string(limits.maxWidth) + "x" +
                    std::to_string(limits.maxHeight) + " pixels");
    return FromPicture(std::move(*picture));
}

}  // namespace mirello
