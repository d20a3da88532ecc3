#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/Drawable.hpp"

namespace mirello {

class RuntimeTexture;
class SpriteAtlas;
struct SpriteFrame;

// Draws one atlas sprite with its pivot at the object's world position, turned by the object's
// rotation about z and stretched by its scale. A name the atlas lacks draws a magenta box of
// missingSize, so the gap shows on screen.
class SpriteRenderer : public Drawable {
public:
    SpriteRenderer() : Drawable(Kind::Sprite) {}
    explicit SpriteRenderer(std::string spriteName) : Drawable(Kind::Sprite), sprite(std::move(spriteName)) {}

    std::string sprite;
    // Drawn in place of the atlas sprite while set (a downloaded picture), pivot in the middle.
    std::shared_ptr<const RuntimeTexture> texture;
    // Multiplies the sprite's pixels channel by channel.
    Color color{};
    // Mirrors about the pivot.
    bool flipX = false;
    bool flipY = false;
    // In art pixels, pivot in the middle.
    Vec2 missingSize{16, 16};

    // The atlas entry of `sprite` (null when the atlas lacks it), looked up again only when the
    // name or the atlas changes.
    const SpriteFrame* Frame(const SpriteAtlas& atlas) const;

private:
    mutable std::string frameName_;
    mutable const SpriteAtlas* frameAtlas_ = nullptr;
    mutable uint64_t frameAtlasId_ = 0;
    mutable const SpriteFrame* frame_ = nullptr;
};

}  // namespace mirello
