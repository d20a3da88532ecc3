#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

class Camera;

// The camera the label follows and the field's point it stays over.
struct OnTheFieldLinks {
    Camera* camera = nullptr;
    Vec3 point{};  // a place, never empty

    void Require(LinkCheck& check) const { check("camera", camera); }
};

// Keeps a label (anchored at the top centre of its parent) over a point of the battlefield, seen
// through the camera, whatever the window's shape: a screen over the field's captions cannot
// place its text by the canvas alone.
class OnTheField : public Linked<Component, OnTheFieldLinks> {
public:
    void LateUpdate() override;
};

}  // namespace mirello
