#pragma once
#include "platform/core/Component.hpp"

namespace mirello::Crosspromo {

// Shows its object's turn in a canvas, where rectangles do not rotate: the children stand evenly
// on a circle that turns with the object's rotation.
class RingDots : public Component {
public:
    float radius = 40;

    void LateUpdate() override;
};

}  // namespace mirello::Crosspromo
