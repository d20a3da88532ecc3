/*
 * Works out where UI rectangles lie on the screen. Space climbs through SpaceOf to a root canvas
 * or the top of the tree, and SpaceIn then applies anchors, pivot and local scale level by level
 * on the way back. Nothing is cached, so a changed field counts at the next call, and each call
 * costs the whole chain. The point tests run the same mapping backwards.
 */
#include "platform/ui/RectTransform.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"

namespace mirello {

// The two corners are sorted because a negative scale swaps them. The y axis is flipped at the
// end: in an 800-pixel window, a top edge 700 up from the bottom becomes y = 100.
Rect RectSpace::ScreenRect() const {
    Vec2 a = ToScreenUp({rect.x, rect.y});
    Vec2 b = ToScreenUp({rect.x + rect.width, rect.y + rect.height});
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    return {left, static_cast<float>(Screen::height()) - top, right - left, top - bottom};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
    pivot = pivotAt;
}

// The origin is the screen's centre and the rectangle is in reference units: a 1200x800 window at
// scale 2 gives a rectangle from (-300, -200), 600 by 400. A scale of zero or less counts as 1.
RectSpace RectTransform::ScreenSpace(float scaleFactor) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = scaleFactor > 0 ? scaleFactor : 1.0f;
    return {{w * 0.5f, h * 0.5f}, {s, s}, {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s}};
}

RectSpace RectTransform::SpaceIn(const RectSpace& parent) const {
    const Rect& p = parent.rect;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The reference point lies between the anchors at the pivot's fraction: with anchors 0 and 1,
    // pivot 0.5 and a parent from -300 to 300, it is at 0.
    Vec2 ref{p.x + p.width * lerp(anchorMin.x, anchorMax.x, pivot.x),
             p.y + p.height * lerp(anchorMin.y, anchorMax.y, pivot.y)};
    Vec2 at = ref + anchoredPosition;
    // With the anchors together the size is sizeDelta alone; anchors at 0 and 1 with a sizeDelta
    // of -20 in a 600-wide parent give 580.
    Vec2 size{p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
              p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    // The local scale goes into the space's scale and not into the rectangle, so children inherit
    // it while sizes stay in unscaled units.
    Vec3 ls = gameObject() ? gameObject()->transform().localScale() : Vec3{1, 1, 1};
    RectSpace s;
    s.origin = parent.ToScreenUp(at);
    s.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    // Shifted so that the pivot is local zero: 580 wide with pivot 0.5 starts at -290.
    s.rect = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    return s;
}

RectSpace RectTransform::SpaceOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        // The canvas is tested before the rectangle, since a root canvas's own RectTransform must
        // not replace the screen's space.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
            return ScreenSpace(canvas->scaleFactor());
        // An object without a rectangle is stepped over, so plain grouping objects do not disturb
        // the layout below them.
        if (auto* r = o->GetComponent<RectTransform>()) return r->Space();
    }
    return ScreenSpace();
}

RectSpace RectTransform::Space() const {
    const GameObject* self = gameObject();
    if (!self) return ScreenSpace();
    if (auto* canvas = self->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return ScreenSpace(canvas->scaleFactor());
    return SpaceIn(SpaceOf(self->parent()));
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint, Vec2* local) {
    if (!rect) return false;
    RectSpace s = rect->Space();
    // The mapping below divides by the scale, so a flattened axis has to be refused first.
    if (std::fabs(s.scale.x) < 1e-9f || std::fabs(s.scale.y) < 1e-9f) return false;
    float up = static_cast<float>(Screen::height()) - screenPoint.y;
    // The inverse of ToScreenUp: a point 500 up with the origin at 400 and a scale of 2 is local y
    // 50.
    Vec2 p{(screenPoint.x - s.origin.x) / s.scale.x, (up - s.origin.y) / s.scale.y};
    if (local) *local = p;
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint) {
    Vec2 p;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, &p)) return false;
    Rect r = rect->rect();
    return r.Contains(p);
}

}  // namespace mirello
