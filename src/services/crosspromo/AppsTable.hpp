#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello::Crosspromo {

// Lays out the children of its object (app panels) in rows of `columns` cells from the top-left,
// every frame, so panels moved in or out find their place by the next drawing.
class AppsTable : public Component {
public:
    int columns = 1;
    Vec2 cellSize{400, 120};
    Vec2 spacing{16, 16};

    void LateUpdate() override;
};

}  // namespace mirello::Crosspromo
