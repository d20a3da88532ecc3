#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

// Pointer events as events a scene can bind, for controls that act on press and on release
// rather than on click (a fire button held down).
class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public DragHandler,
                     public PointerClickHandler {
public:
    Event<PointerEventData&> onPointerDown;
    Event<PointerEventData&> onPointerUp;
    Event<PointerEventData&> onDrag;
    Event<PointerEventData&> onPointerClick;

    void OnPointerDown(PointerEventData& data) override { onPointerDown.Raise(data); }
    void OnPointerUp(PointerEventData& data) override { onPointerUp.Raise(data); }
    void OnDrag(PointerEventData& data) override { onDrag.Raise(data); }
    void OnPointerClick(PointerEventData& data) override { onPointerClick.Raise(data); }
};

}  // namespace mirello
