/*
 * Turns a control's state into the look of its target graphic. Presses and releases change the set
 * of held pointers, and the look is then worked out afresh from the current state, with disabled
 * winning over pressed.
 */
#include "platform/ui/Selectable.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"

namespace mirello {
namespace {
// A named string lets ApplyLook pick a sprite by reference, without a copy.
const std::string kNoSprite;
}  // namespace

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    // The object's own graphic is looked up once and kept while it lasts.
    if (Graphic* g = ownGraphic_.get(); g && !g->destroyRequested()) return g;
    Graphic* g = gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
    ownGraphic_ = g;
    return g;
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    // Ids are kept in a set, so with two fingers down the control stays pressed until both lift.
    pointers_.insert(data.pointerId);
    ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    // There is no interactable check here: a control made non-interactable while held must still
    // let go of its pointer.
    pointers_.erase(data.pointerId);
    ApplyLook();
}

void Selectable::OnDisable() {
    // A control hidden while held must not come back pressed.
    pointers_.clear();
    ApplyLook();
}

void Selectable::ApplyLook() {
    Graphic* g = target();
    if (!g) return;
    bool off = !IsInteractable();
    bool down = !off && isPressed();
    if (transition == Transition::ColorTint) g->stateTint = off ? disabledColor : down ? pressedColor : normalColor;
    if (transition == Transition::SpriteSwap)
        if (auto* image = dynamic_cast<Image*>(g)) {
            const std::string& sprite = off ? disabledSprite : down ? pressedSprite : kNoSprite;
            if (image->overrideSprite != sprite) image->overrideSprite = sprite;
        }
}

}  // namespace mirello
