#pragma once
#include "platform/core/Event.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {

// A value between minValue and maxValue, set by pressing and dragging along its rectangle (or
// dragArea's, when set). The fill stretches to the value and the handle sits at it.
class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Ref<RectTransform> dragArea;
    // Raised with the new value whenever it changes, from a drag or from code.
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range, and rounded when wholeNumbers.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEnable() override;

private:
    float value_ = 0;
    float Fit(float v) const;
    void FollowPointer(const PointerEventData& data);
    void UpdateVisuals();
};

}  // namespace mirello
