#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/ui/UiPainter.hpp"

namespace mirello {

void Image::Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) {
    Rect s = space.ScreenRect();
    Color c = FinalColor(groupAlpha);
    const std::string& name = shownSprite();
    if (name.empty()) {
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
    if (!f || s.width <= 0 || s.height <= 0) return s;
    float k = std::min(s.width / static_cast<float>(f->w), s.height / static_cast<float>(f->h));
    float w = static_cast<float>(f->w) * k, h = static_cast<float>(f->h) * k;
    return {s.x + (s.width - w) * 0.5f, s.y + (s.height - h) * 0.5f, w, h};
}

bool Image::SetNativeSize(float referencePixels) {
    auto atlas = SpriteAtlas::Shared();
    const SpriteFrame* f = atlas ? atlas->Find(shownSprite()) : nullptr;
    RectTransform* r = rectTransform();
    if (!f || !r) return false;
    // The anchors meet so that the size holds whatever the parent does.
    r->anchorMax = r->anchorMin;
    r->sizeDelta = {static_cast<float>(f->w) * referencePixels, static_cast<float>(f->h) * referencePixels};
    return true;
}

}  // namespace mirello
