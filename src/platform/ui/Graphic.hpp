#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {

class UiPainter;

// Anything drawn in a canvas: it fills its object's rectangle. Graphics draw in tree order (a
// parent before its children, earlier siblings first), so later siblings lie on top.
class Graphic : public Component {
public:
    Color color{};
    // Whether a pointer over the rectangle stops here (and goes to the controls above it).
    bool raycastTarget = true;
    // Set by the control that owns the look, such as a button's pressed tint; multiplies color.
    Color stateTint{};

    RectTransform* rectTransform() const;
    // color × stateTint, with the given alpha of the groups above multiplied in.
    Color FinalColor(float groupAlpha) const;

    virtual void Paint(UiPainter& painter, const RectSpace& space, float groupAlpha) = 0;
};

// One graphic of a frame's UI with what its canvas and groups make of it.
struct UiNode {
    Graphic* graphic = nullptr;
    RectSpace space;
    float alpha = 1;
    bool blocksRaycasts = true;
};

// Every active and enabled graphic of the active root canvases, bottom first: canvases by their
// sorting order, then tree order inside each.
std::vector<UiNode> CollectUi(bool drawing = true);

}  // namespace mirello
