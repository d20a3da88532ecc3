/*
 * Hides controls through their CanvasGroup while the backdrop is enabled, and gives them back when
 * it is disabled.
 */
#include "ui/menus/MenuCover.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace mirello {
namespace {
void Cover(GameObject* control, bool hide) {
    if (!control) return;
    auto* group = control->GetComponent<CanvasGroup>();
    // The group is added on first use and then kept.
    if (!group) group = control->AddComponent<CanvasGroup>();
    group->alpha = hide ? 0.0f : 1.0f;
    group->blocksRaycasts = !hide;
}
}  // namespace

void MenuCover::OnEnable() { Apply(true); }

// The start menu shows a step after the backdrop.
void MenuCover::LateUpdate() { Apply(true); }

void MenuCover::OnDisable() { Apply(false); }

void MenuCover::Apply(bool menuShown) {
    for (GameObject* control : covered) Cover(control, menuShown);
    // On closing this is false whatever menuWordUI shows, so both lists come back.
    const bool startMenu = menuShown && menuWordUI->activeInHierarchy();
    for (GameObject* control : startMenuOnly) Cover(control, startMenu);
}

}  // namespace mirello
