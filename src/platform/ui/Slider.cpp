/*
 * Keeps a value within its range and converts between pointer positions, values and the anchors of
 * the fill and handle. A press or drag becomes a fraction along the area and goes through
 * SetNormalizedValue into SetValue, which fits it, updates the visuals and then raises the event.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"

namespace mirello {

float Slider::Fit(float v) const {
    // The limits may be given in either order; minValue above maxValue makes the value fall as the
    // fraction grows.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through clamp, so it and the infinities become the lower limit.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave a range with fractional limits: in 0.5 to 2.5, the value 2.5 rounds to 3
    // and is brought back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::SetValue(float v) {
    // Compared after fitting, so dragging on past the end raises no further events.
    float fitted = Fit(v);
    if (fitted == value_) return;
    SetValueWithoutNotify(fitted);
    onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Fit(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable() && isPressed()) FollowPointer(data);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The limits may have been set after the value, so it is fitted again here, without an event.
    value_ = Fit(value_);
    UpdateVisuals();
}

void Slider::FollowPointer(const PointerEventData& data) {
    const RectTransform* area = dragArea.get();
    if (!area) area = gameObject()->GetComponent<RectTransform>();
    Vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, data.position, &local)) return;
    Rect r = area->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float length = horizontal ? r.width : r.height;
    if (length <= 0) return;
    // r.x is the left edge relative to the pivot: 200 wide with pivot 0.5 starts at -100, so local
    // x 50 gives 150 / 200 = 0.75. Right to left, that becomes 0.25.
    float n = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
    n = std::clamp(n, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [](Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
    // Only the anchors along the slider's axis are written; the other axis keeps its layout. At
    // 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, axis, reversed ? 1 - n : 0);
        set(fill->anchorMax, axis, reversed ? 1 : n);
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed ? 1 - n : n;
        set(handle->anchorMin, axis, at);
        set(handle->anchorMax, axis, at);
    }
}

}  // namespace mirello
