#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

class GameObject;
class Image;

// The on-screen stick, tagged "Joystick". Its input falls back to the keyboard axes axis by axis.
class Joystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    Image* bgImg = nullptr;        // its rectangle is the input area and scales the input
    Image* joystickIMg = nullptr;  // the knob, moved to show the input
    // x horizontal, z vertical, y always 0; zero while released.
    Vec3 inputVector{};

    GameObject* LeftClickJoystick = nullptr;
    GameObject* RightClickJoystick = nullptr;
    GameObject* UpClickJoystick = nullptr;
    GameObject* DownClickJoystick = nullptr;
    GameObject* BigLeftClickJoystick = nullptr;
    GameObject* BigRightClickJoystick = nullptr;
    GameObject* BigUpClickJoystick = nullptr;
    GameObject* BigDownClickJoystick = nullptr;

    // As if the stick were let go.
    void Zero();

    void OnPointerDown(PointerEventData& data) override { UpdateInput(data.position); }
    void OnDrag(PointerEventData& data) override { UpdateInput(data.position); }
    void OnPointerUp(PointerEventData&) override { Zero(); }
    // The input for a pointer at a screen point: -1..1 across the background, at most length 1.
    void UpdateInput(Vec2 screenPoint);
    float Horizontal() const;
    float Vertical() const;

    // Light one direction of the set the "Buttons" setting selects, and only that one.
    void LeftClick();
    void RightClick();
    void UpClick();
    void DownClick();
    void UnClickAll();

private:
    void Light(int direction);
};

}  // namespace mirello
