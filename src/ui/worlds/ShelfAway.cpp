/*
 * Waits for the cartridge camera to be active and then inactive, then switches off the children
 * once.
 */
#include "ui/worlds/ShelfAway.hpp"

#include "platform/core/GameObject.hpp"

namespace mirello {

void ShelfAway::LateUpdate() {
    if (away_) return;
    if (cartridgeView->activeSelf()) {
        seen_ = true;
        return;
    }
    // Inactivity before the camera's first turn does not count.
    if (!seen_) return;
    away_ = true;
    for (int i = 0; i < gameObject()->childCount(); ++i)
        if (GameObject* child = gameObject()->GetChild(i); child != light) child->SetActive(false);
}

}  // namespace mirello
