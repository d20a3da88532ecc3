#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Camera;

// The root of a UI tree, drawn over the world in screen space. Its children lay out in reference
// pixels: the canvas scales them so that the reference resolution fits the real screen, blending
// between fitting the width (match 0) and the height (match 1). A canvas inside another one is
// laid out and drawn as part of it.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    // On: the reference resolution fits inside the screen (the smaller of the width and height
    // ratios), so corner controls keep their size on a wide screen and never leave a narrow one;
    // matchWidthOrHeight is not used.
    bool fitInside = false;
    // Off: one reference pixel is always constantScale screen pixels.
    bool scaleWithScreenSize = true;
    float constantScale = 1;
    // Canvases draw from the lowest order up; a later one lies on top and takes the pointer first.
    int sortingOrder = 0;
    // A canvas that belongs to a camera is seen only while that camera is active and enabled:
    // another camera that has the screen for a while shows no menus over it. It still takes the
    // pointer, so nothing a player does waits for the picture.
    Ref<Camera> worldCamera;

    float scaleFactor() const;
    // The blend of the width and height ratios, taken geometrically so that a screen twice as wide
    // and half as high keeps scale 1 at match 0.5.
    static float ScaleFor(Vec2 reference, float match, int screenWidth, int screenHeight);

    // No canvas above it.
    bool isRootCanvas() const;
    // No camera, or its camera is on.
    bool CameraOn() const;
    uint64_t creationOrder() const { return creationOrder_; }

    void Awake() override;

    // Active and enabled root canvases, bottom first; for drawing, only those whose camera, if
    // any, is on.
    static std::vector<Canvas*> RootsInDrawOrder(bool drawing = true);

private:
    uint64_t creationOrder_ = 0;
};

}  // namespace mirello
