#pragma once
#include "platform/core/Math.hpp"

namespace mirello {

class GameObject;

// One pointer's event as the UI hands it to a control. Screen points are window pixels from the
// top-left, y down, like every screen point of the engine; local points (see RectTransform) are y up.
struct PointerEventData {
    // 0 for the mouse; touches bring their own ids, so a drag and a button press can overlap.
    int pointerId = 0;
    Vec2 position;
    // Movement since this pointer's previous event.
    Vec2 delta;
    Vec2 pressPosition;
    // The object whose control took the press, once there is one.
    GameObject* pointerPress = nullptr;
};

// Interfaces a component implements to hear pointers. The press goes to the first object, from the
// top-most raycast target upwards, with a down (or else a click) handler; that object then hears
// the drags and the release of the same pointer even outside its rectangle.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// Drags go to the first object upwards from the pressed target that has a drag handler.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

// A click is a release over the same object that took the press.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace mirello
