#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

class GameObject;

// The on-screen stick, tagged "Joystick". Its input falls back to the keyboard axes axis by axis.
class Joystick : public Component {
public:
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
