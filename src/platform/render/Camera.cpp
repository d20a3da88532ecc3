/*
 * Maps between world units and window pixels for orthographic views, and keeps a registry of the
 * cameras that exist. The conversions start from pixelRect, which follows the current Screen size,
 * so nothing has to be updated after a resize. Constructors and destructors maintain the registry,
 * and AllActive filters and sorts it afresh on each call.
 */
#include "platform/render/Camera.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/render/Screen.hpp"

namespace mirello {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
uint64_t gNextOrder = 0;
}  // namespace

Camera::Camera() : creationOrder_(++gNextOrder) { Registry().push_back(this); }

Camera::~Camera() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // The viewport counts y from the bottom and the result from the top. On an 800 x 600 screen
    // {0, 0.5, 1, 0.5} gives y = (1 - 0.5 - 0.5) * 600 = 0 and height 300.
    return {viewport.x * w, (1.0f - viewport.y - viewport.height) * h, viewport.width * w, viewport.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::pixelsPerUnit() const {
    Rect r = pixelRect();
    // A viewport 832 pixels high with size 416 gives 832 / 832 = 1 pixel per unit. A size of zero
    // or less gives 0, which callers must not divide by.
    return orthographicSize > 0 ? r.height / (2.0f * orthographicSize) : 0.0f;
}

Rect Camera::worldRect() const {
    Vec3 p = transform().position();
    float halfW = orthographicSize * aspect();
    return {p.x - halfW, p.y - orthographicSize, 2 * halfW, 2 * orthographicSize};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    Rect r = pixelRect();
    Vec3 p = transform().position();
    float ppu = pixelsPerUnit();
    // The camera's position lands in the middle of the viewport; y is subtracted because it grows
    // upwards in the world and downwards on screen.
    return {r.x + r.width * 0.5f + (world.x - p.x) * ppu, r.y + r.height * 0.5f - (world.y - p.y) * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Rect r = pixelRect();
    Vec3 p = transform().position();
    float ppu = pixelsPerUnit();
    // No scale means no inverse, so each screen point maps to the camera's own position.
    if (ppu <= 0) return {p.x, p.y, 0};
    return {p.x + (screen.x - r.x - r.width * 0.5f) / ppu, p.y - (screen.y - r.y - r.height * 0.5f) / ppu, 0};
}

std::vector<Camera*> Camera::AllActive() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationOrder_ < b->creationOrder_;
    });
    return out;
}

Camera* Camera::main() {
    auto all = AllActive();
    for (Camera* c : all)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

}  // namespace mirello
