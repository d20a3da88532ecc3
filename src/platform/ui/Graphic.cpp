#include "platform/ui/Graphic.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace mirello {
namespace {
void Walk(GameObject* o, const RectSpace& parentSpace, float alpha, bool blocks, bool root,
          std::vector<UiNode>& out) {
    if (!o->activeInHierarchy() || o->destroyRequested()) return;
    RectSpace space = parentSpace;
    if (!root)
        if (auto* r = o->GetComponent<RectTransform>()) space = r->SpaceIn(parentSpace);
    for (auto* g : o->GetComponents<CanvasGroup>())
        if (g->IsActiveAndEnabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            blocks = blocks && g->blocksRaycasts;
        }
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled())
            out.push_back({g, space, alpha, blocks});
    for (Transform* child : o->transform().children())
        Walk(child->gameObject(), space, alpha, blocks, false, out);
}
}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Color Graphic::FinalColor(float groupAlpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
            color.a * stateTint.a * groupAlpha};
}

std::vector<UiNode> CollectUi() {
    std::vector<UiNode> out;
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) {
        GameObject* o = canvas->gameObject();
        // Groups above the canvas still count.
        GameObject* parent = o->parent();
        float alpha = parent ? CanvasGroup::AlphaAt(parent) : 1.0f;
        bool blocks = parent ? CanvasGroup::BlocksRaycastsAt(parent) : true;
        Walk(o, RectTransform::ScreenSpace(canvas->scaleFactor()), alpha, blocks, true, out);
    }
    return out;
}

}  // namespace mirello
