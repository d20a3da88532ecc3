/*
 * Combines the settings of the groups on an object and its ancestors. Alpha and raycast blocking
 * walk up the parents and read each enabled group, while InteractableAt starts from the list that
 * OnEnable, OnDisable and the destructor maintain, and looks for a switched-off group among the
 * ancestors.
 */
#include "platform/ui/CanvasGroup.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
template <class F>
void ForGroupsAbove(const GameObject* object, F&& f) {
    for (const GameObject* o = object; o; o = o->parent())
        for (auto* g : o->GetComponents<CanvasGroup>())
            if (g->IsActiveAndEnabled()) f(*g);
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject* object) {
    float a = 1;
    // Each alpha is clamped before multiplying: groups of 0.5 and 2 give 0.5, not 1.
    ForGroupsAbove(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    for (const CanvasGroup* g : Live()) {
        // A group already asked to be destroyed stops counting here even while it is still listed.
        if (g->interactable || g->destroyRequested()) continue;
        for (const GameObject* o = object; o; o = o->parent())
            if (o == g->gameObject()) return false;
    }
    return true;
}

std::vector<CanvasGroup*>& CanvasGroup::Live() {
    static std::vector<CanvasGroup*> live;
    return live;
}

CanvasGroup::~CanvasGroup() { Leave(); }

void CanvasGroup::OnEnable() { Live().push_back(this); }

void CanvasGroup::OnDisable() { Leave(); }

void CanvasGroup::Leave() { std::erase(Live(), this); }

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool on = true;
    ForGroupsAbove(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace mirello
