#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

enum class CameraClearFlags { SolidColor, Nothing };

// An orthographic camera looking at the world from its object's (x, y), with y up.
//
// Screen coordinates, here and for the pointer, are window pixels from the top-left corner with y
// growing downwards, as SDL reports them. The viewport rectangle is normalised to the screen with
// its origin at the bottom-left, so {0, 0.5, 1, 0.5} is the upper half.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // Half the visible height, in world units.
    float orthographicSize = 416;
    Color32 backgroundColor{0, 0, 0, 255};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Cameras draw from the lowest depth up; a later camera paints over an earlier one.
    float depth = 0;
    Rect viewport{0, 0, 1, 1};
    // Bit n set: drawables on layer n are drawn.
    uint32_t cullingMask = 0xffffffffu;

    // The viewport in screen pixels (top-left origin, y down); unrounded.
    Rect pixelRect() const;
    // Width over height of the viewport in pixels.
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    // The world rectangle this camera sees (x, y of its bottom-left corner).
    Rect worldRect() const;

    Vec2 WorldToScreenPoint(Vec3 world) const;
    // z of the result is 0.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    // Active and enabled cameras, ordered by depth (then creation).
    static std::vector<Camera*> AllActive();
    // The first of AllActive tagged "MainCamera", else the first of them; none when none is active.
    static Camera* main();

private:
    uint64_t creationOrder_ = 0;
};

}  // namespace mirello
