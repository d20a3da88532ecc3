#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

class GameObject;
class Image;

// The stick's pictures: its area, its knob and the lit look of each direction in both layouts.
struct JoystickLinks {
    Image* bgImg = nullptr;        // its rectangle is the input area and scales the input
    Image* joystickIMg = nullptr;  // the knob, moved to show the input
    GameObject* LeftClickJoystick = nullptr;
    GameObject* RightClickJoystick = nullptr;
    GameObject* UpClickJoystick = nullptr;
    GameObject* DownClickJoystick = nullptr;
    GameObject* BigLeftClickJoystick = nullptr;
    GameObject* BigRightClickJoystick = nullptr;
    GameObject* BigUpClickJoystick = nullptr;
    GameObject* BigDownClickJoystick = nullptr;

    void Require(LinkCheck& check) const {
        check("bgImg", bgImg);
        check("joystickIMg", joystickIMg);
        check("LeftClickJoystick", LeftClickJoystick);
        check("RightClickJoystick", RightClickJoystick);
        check("UpClickJoystick", UpClickJoystick);
        check("DownClickJoystick", DownClickJoystick);
        check("BigLeftClickJoystick", BigLeftClickJoystick);
        check("BigRightClickJoystick", BigRightClickJoystick);
        check("BigUpClickJoystick", BigUpClickJoystick);
        check("BigDownClickJoystick", BigDownClickJoystick);
    }
};

// The on-screen stick, tagged "Joystick". Its input falls back to the keyboard axes axis by axis.
class Joystick : public Linked<Component, JoystickLinks>,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler {
public:
    // x horizontal, z vertical, y always 0; zero while released.
    Vec3 inputVector{};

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
