#include "ui/worlds/ShelfAway.hpp"

#include "platform/core/GameObject.hpp"

namespace mirello {

void ShelfAway::LateUpdate() {
    if (!cartridgeView) return;
    if (cartridgeView->activeSelf())
        seen_ = true;
    else if (seen_)
        gameObject()->SetActive(false);
}

}  // namespace mirello
