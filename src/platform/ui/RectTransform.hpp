#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

class GameObject;

// Where a rectangle lies on the screen: a local point p (relative to the pivot, y up) is at
// origin + p * scale in screen pixels counted from the bottom-left corner, y up.
struct RectSpace {
    Vec2 origin;
    Vec2 scale{1, 1};
    Rect rect;  // local, relative to the pivot

    Vec2 ToScreenUp(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
    // The rectangle in window pixels from the top-left, y down, like Camera::pixelRect.
    Rect ScreenRect() const;
};

// The rectangle of a UI object inside its parent's. The anchors are fractions of the parent's
// rectangle; stretched apart they make the rectangle grow with the parent by sizeDelta more.
// anchoredPosition places the pivot relative to the anchors' point at the pivot's fraction.
// Units are the canvas's reference pixels; the object's local scale (x, y) scales about the pivot
// and everything below it. Rotation is not used by the UI.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{};

    // Fills the parent, inset by nothing.
    void Stretch();
    // Anchors at one point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivotAt = {0.5f, 0.5f});

    // The local rectangle relative to the pivot.
    Rect rect() const { return Space().rect; }
    RectSpace Space() const;
    // The parent's space given, for walks that go top-down.
    RectSpace SpaceIn(const RectSpace& parent) const;
    Rect ScreenRect() const { return Space().ScreenRect(); }

    // The point of the rectangle's local space (relative to its pivot, y up) under a screen point
    // (window pixels, y down). False when the rectangle is squashed flat and no point maps.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint, Vec2* local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint);

    // The space of what lies under an object: its own rectangle, or the nearest one above it, or
    // the whole screen at scale 1 when no rectangle is above.
    static RectSpace SpaceOf(const GameObject* object);
    // The screen as a canvas of scale 1 sees it.
    static RectSpace ScreenSpace(float scaleFactor = 1);
};

}  // namespace mirello
