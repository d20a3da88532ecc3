#pragma once
#include "platform/core/Component.hpp"

namespace mirello::Crosspromo {

// Marks the canvas of the client's panels and fits its reference resolution to the screen's shape.
class CrosspromoCanvas : public Component {
public:
    void Awake() override;
};

}  // namespace mirello::Crosspromo
