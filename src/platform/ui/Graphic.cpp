/*
 * Flattens the trees under the root canvases into one bottom-first list of graphics, each with its
 * rectangle, alpha and raycast flag. CollectUi seeds a recursive walk per canvas, and the walk
 * passes space and group values down as arguments, so a child's rectangle comes straight from its
 * parent's without climbing the tree again.
 */
#include "platform/ui/Graphic.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace mirello {
namespace {
// Appends this object's graphics, then those of its children. Returning early on an inactive or
// dying object drops its whole branch.
void Walk(GameObject* o, const RectSpace& parentSpace, float alpha, bool blocks, bool root, std::vector<UiNode>& out) {
    if (!o->activeInHierarchy() || o->destroyRequested()) return;
    RectSpace space = parentSpace;
    // Entries from this index on belong to this object. They are filled in after the loop, because
    // a rectangle or group may come later in the component list than the graphic it applies to.
    size_t first = out.size();
    // One pass over the components: the rectangle and the groups apply to every graphic here.
    for (auto& c : o->components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (g->IsActiveAndEnabled()) out.push_back({g, {}, 1, true});
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            // A root canvas covers the screen, so a RectTransform on its own object is ignored
            // here.
            if (!root) space = r->SpaceIn(parentSpace);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp); group && group->IsActiveAndEnabled()) {
            // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 leaves 0.25.
            // Blocking can only be switched off on the way down, never back on.
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            blocks = blocks && group->blocksRaycasts;
        }
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].space = space;
        out[i].alpha = alpha;
        out[i].blocksRaycasts = blocks;
    }
    for (Transform* child : o->transform().children()) Walk(child->gameObject(), space, alpha, blocks, false, out);
}
}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Color Graphic::FinalColor(float groupAlpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * groupAlpha};
}

std::vector<UiNode> CollectUi(bool drawing) {
    std::vector<UiNode> out;
    for (Canvas* canvas : Canvas::RootsInDrawOrder(drawing)) {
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
