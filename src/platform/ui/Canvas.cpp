/*
 * Keeps a registry of existing canvases, works out how many screen pixels one reference pixel
 * takes, and hands out the root canvases in drawing order. The constructor and destructor maintain
 * the registry, so it also holds disabled and nested canvases; RootsInDrawOrder filters those out
 * on each call. Awake asks for the event system and the painter to be installed.
 */
#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiPainter.hpp"

namespace mirello {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
uint64_t gNextOrder = 0;
}  // namespace

Canvas::Canvas() : creationOrder_(++gNextOrder) { Registry().push_back(this); }

Canvas::~Canvas() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::Awake() {
    if (auto* engine = Engine::CurrentOrNull()) EventSystem::Install(*engine);
    UiPainter::Install();
}

float Canvas::ScaleFor(Vec2 reference, float match, int screenWidth, int screenHeight) {
    // Sizes of zero or less have no usable ratio or logarithm, so the scale falls back to 1.
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    float t = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(static_cast<float>(screenWidth) / reference.x);
    float logH = std::log2(static_cast<float>(screenHeight) / reference.y);
    // For reference 1280x720 on a 2560x720 screen, logW is 1 and logH is 0; match 0.5 gives
    // exponent 0.5, a scale of about 1.41.
    return std::exp2(logW + (logH - logW) * t);
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize) return constantScale > 0 ? constantScale : 1.0f;
    // With a size that is not positive this falls through to ScaleFor, which returns 1.
    if (fitInside && referenceResolution.x > 0 && referenceResolution.y > 0 && Screen::width() > 0 &&
        Screen::height() > 0)
        return std::min(static_cast<float>(Screen::width()) / referenceResolution.x,
                        static_cast<float>(Screen::height()) / referenceResolution.y);
    return ScaleFor(referenceResolution, matchWidthOrHeight, Screen::width(), Screen::height());
}

bool Canvas::isRootCanvas() const {
    const GameObject* self = gameObject();
    if (!self) return true;
    for (const GameObject* o = self->parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::CameraOn() const {
    // A camera that is gone leaves the canvas on the screen, as one that never had a camera.
    Camera* camera = worldCamera.get();
    return !camera || camera->IsActiveAndEnabled();
}

std::vector<Canvas*> Canvas::RootsInDrawOrder(bool drawing) {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->gameObject() && c->IsActiveAndEnabled() && c->isRootCanvas() && (!drawing || c->CameraOn()))
            out.push_back(c);
    // std::sort may reorder equal elements, so the unique creation order breaks ties and keeps the
    // result the same between calls.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

}  // namespace mirello
