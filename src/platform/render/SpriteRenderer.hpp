#pragma once
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/Drawable.hpp"

namespace mirello {

// Draws one atlas sprite with its pivot at the object's world position, turned by the object's
// rotation about z and stretched by its scale. A name the atlas lacks draws a magenta box of
// missingSize, so the gap shows on screen.
class SpriteRenderer : public Drawable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteName) : sprite(std::move(spriteName)) {}

    std::string sprite;
    // Multiplies the sprite's pixels channel by channel.
    Color color{};
    // Mirrors about the pivot.
    bool flipX = false;
    bool flipY = false;
    // In art pixels, pivot in the middle.
    Vec2 missingSize{16, 16};
};

}  // namespace mirello
