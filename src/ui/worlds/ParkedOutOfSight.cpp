/*
 * Hides row items that have reached the parking distance and shows the others, deciding afresh
 * every frame from their current x.
 */
#include "ui/worlds/ParkedOutOfSight.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectTransform.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {

void ParkedOutOfSight::LateUpdate() {
    for (RectTransform* item : items) {
        if (!item) continue;
        const bool parked = std::abs(item->anchoredPosition.x) >= CartridgeMove::kParkX;
        auto* group = item->gameObject()->GetComponent<CanvasGroup>();
        // Added on the first pass and found again on later ones.
        if (!group) group = item->gameObject()->AddComponent<CanvasGroup>();
        group->alpha = parked ? 0.0f : 1.0f;
        group->blocksRaycasts = !parked;
    }
}

}  // namespace mirello
