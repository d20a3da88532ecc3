/*
 * Dims its object and lets the pointer through while a menu or question shows.
 */
#include "ui/menus/ShadedByMenus.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {

void ShadedByMenus::LateUpdate() {
    const std::string shown = menu->ShownPanel();
    // Compared with ShownPanel's exact names, so both must change together. The level and world
    // choices don't shade.
    const bool modal =
        shown == "Menu" || shown == "LeaveConfirmation" || shown == "AgainConfirmation" || shown == "QuitQuestion";
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    group->alpha = modal ? kShaded : 1.0f;
    group->blocksRaycasts = !modal;
}

}  // namespace mirello
