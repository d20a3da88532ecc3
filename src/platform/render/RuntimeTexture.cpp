/*
 * Turns a picture, or the bytes of a PNG, into an immutable shared texture with its own id. Decode
 * checks the byte size first, then decodes, runs the filter if there is one, and hands over to
 * FromPicture, which gives out the ids.
 */
#include "platform/render/RuntimeTexture.hpp"

#include <atomic>

namespace mirello {
namespace {
thread_local uint64_t decodedHere = 0;
}  // namespace

uint64_t RuntimeTexture::DecodedOnThisThread() { return decodedHere; }

std::shared_ptr<const RuntimeTexture> RuntimeTexture::FromPicture(Picture picture) {
    // Starts at 1, so 0 stays the id of a texture not yet numbered; atomic because decoding may
    // run on several threads.
    static std::atomic<uint64_t> next{1};
    if (picture.Empty()) return nullptr;
    std::shared_ptr<RuntimeTexture> texture(new RuntimeTexture());
    texture->picture_ = std::move(picture);
    texture->id_ = next++;
    return texture;
}

Result<std::shared_ptr<const RuntimeTexture>> RuntimeTexture::Decode(std::string_view bytes,
                                                                     const TextureLimits& limits,
                                                                     PictureFilter filter) {
    // Counted before the size check, so refused bytes count as well.
    ++decodedHere;
    if (bytes.size() > limits.maxBytes)
        return Fail("picture of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                    std::to_string(limits.maxBytes));
    auto picture = Picture::DecodePng(bytes.data(), bytes.size(), limits.maxWidth, limits.maxHeight);
    if (!picture)
        return Fail("not a whole PNG within " + std::to_string(limits.maxWidth) + "x" +
                    std::to_string(limits.maxHeight) + " pixels");
    if (!filter) return FromPicture(std::move(*picture));
    // The filter works on a copy of the pixels, from which a new picture of the same size is
    // built.
    std::vector<Color32> pixels = picture->TopDownPixels();
    filter(pixels);
    return FromPicture(Picture::FromPixels(picture->Width(), picture->Height(), std::move(pixels)));
}

}  // namespace mirello
