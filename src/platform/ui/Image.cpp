/*
 * Draws an image as a texture, an atlas sprite or a plain fill, and derives its fitted and native
 * sizes. Paint computes the screen rectangle and final colour first, then picks the source: a
 * texture wins over any sprite name, and an empty name means a fill. Slicing uses the full
 * rectangle, so proportions are kept only for simple images.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/ui/UiPainter.hpp"

namespace mirello {

void Image::Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) {
    Rect s = space.ScreenRect();
    Color c = FinalColor(groupAlpha);
    const std::string& name = shownSprite();
    if (texture) {
        if (type == ImageType::Sliced) {
            // The last argument is screen pixels per sprite pixel: a borderScale of 2 on a canvas
            // scaled by 1.5 draws a 10-pixel border 30 pixels wide. A mirrored object has a
            // negative scale, hence the fabs.
            painter.Texture(texture, s, c, border.left, border.bottom, border.right, border.top,
                            borderScale * std::fabs(space.scale.x));
        } else {
            if (preserveAspect)
                s = Fitted(static_cast<float>(texture->width()), static_cast<float>(texture->height()), s);
            painter.Texture(texture, s, c);
        }
    } else if (name.empty()) {
        painter.Fill(s, c);
    } else if (type == ImageType::Sliced) {
        painter.SlicedSprite(name, s, c, border.left, border.bottom, border.right, border.top,
                             borderScale * std::fabs(space.scale.x));
    } else {
        if (preserveAspect) s = Fitted(name, s);
        painter.Sprite(name, s, c);
    }
}

Rect Image::Fitted(const std::string& name, Rect s) {
    auto atlas = SpriteAtlas::Shared();
    const SpriteFrame* f = atlas ? atlas->Find(name) : nullptr;
    // Without a known size the rectangle stays as it is.
    if (!f) return s;
    return Fitted(static_cast<float>(f->w), static_cast<float>(f->h), s);
}

Rect Image::Fitted(float width, float height, Rect s) {
    if (width <= 0 || height <= 0 || s.width <= 0 || s.height <= 0) return s;
    // The tighter side decides: a 200x100 picture in a 100x100 square gets k = 0.5, so it becomes
    // 100x50 with 25 pixels free above and below.
    float k = std::min(s.width / width, s.height / height);
    float w = width * k, h = height * k;
    return {s.x + (s.width - w) * 0.5f, s.y + (s.height - h) * 0.5f, w, h};
}

bool Image::SetNativeSize(float referencePixels) {
    auto atlas = SpriteAtlas::Shared();
    // With a texture set, f stays null, so the code below must test texture before reading f.
    const SpriteFrame* f = !texture && atlas ? atlas->Find(shownSprite()) : nullptr;
    RectTransform* r = rectTransform();
    if ((!f && !texture) || !r) return false;
    const float w = static_cast<float>(texture ? texture->width() : f->w);
    const float h = static_cast<float>(texture ? texture->height() : f->h);
    // The anchors meet so that the size holds whatever the parent does.
    r->anchorMax = r->anchorMin;
    r->sizeDelta = {w * referencePixels, h * referencePixels};
    return true;
}

}  // namespace mirello
