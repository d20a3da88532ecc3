#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/resources/Picture.hpp"

namespace mirello {

class Resources;

// One sprite of the atlas: its rectangle in atlas pixels from the top-left, and its pivot in
// pixels from the sprite's bottom-left. One art pixel is kArtPixel world units.
struct SpriteFrame {
    int x = 0, y = 0, w = 0, h = 0;
    float pivotX = 0, pivotY = 0;
    // Every pixel fully covers what is beneath, so the sprite can be copied without blending.
    bool opaque = false;
};

struct SpriteAnimation {
    std::vector<std::string> frames;
    float fps = 12;
};

class SpriteAtlas {
public:
    static constexpr float kArtPixel = 2.0f;

    // Reads the sprite list ({"sprites": {...}, "animations": {...}}) that goes with a picture.
    // Sprites that reach outside the picture and animations without usable frames are left out
    // with a warning; a document that is not JSON of that shape gives none and the reason.
    static Result<SpriteAtlas> Parse(Picture picture, std::string_view json);
    // atlas/sprites.png and atlas/sprites.json from the resource roots.
    static Result<SpriteAtlas> Load(const Resources& resources);

    const SpriteFrame* Find(std::string_view name) const;
    const SpriteAnimation* FindAnimation(std::string_view name) const;
    const Picture& picture() const { return picture_; }
    size_t spriteCount() const { return sprites_.size(); }
    // Distinct for every parsed atlas, so a renderer knows when to upload a new texture.
    uint64_t id() const { return id_; }

    // The atlas the running engine's sprites draw from: loaded from the game's assets on its first
    // use (an empty atlas, logged once, when it cannot be). Tests put their own in place.
    static const std::shared_ptr<const SpriteAtlas>& Shared();
    static void SetShared(std::shared_ptr<const SpriteAtlas> atlas);

private:
    Picture picture_;
    std::map<std::string, SpriteFrame, std::less<>> sprites_;
    std::map<std::string, SpriteAnimation, std::less<>> animations_;
    uint64_t id_ = 0;
};

}  // namespace mirello
