#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

class Camera;

// Keeps a label (anchored at the top centre of its parent) over a point of the battlefield, seen
// through the camera, whatever the window's shape: a screen over the field's captions cannot
// place its text by the canvas alone.
class OnTheField : public Component {
public:
    Camera* camera = nullptr;
    Vec3 point{};

    void LateUpdate() override;
};

}  // namespace mirello
