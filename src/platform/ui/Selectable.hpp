#pragma once
#include <set>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace mirello {

// What a control shows in its states, on its target graphic (the graphic on its own object
// unless another is set): a tint that multiplies the graphic's colour, or a sprite in place of
// the image's own.
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    // Automatic: the arrow keys and the d-pad reach it (EventSystem). None: only pointers do, for
    // controls whose screen reads the keys itself or that play uses (the fire and pause buttons).
    enum class Navigation { Automatic, None };

    bool interactable = true;
    Navigation navigation = Navigation::Automatic;
    // Where the keys land first on a screen with nothing in focus (a dialog's safe answer).
    bool selectFirst = false;
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Empty keeps the image's own sprite in that state.
    std::string pressedSprite;
    std::string disabledSprite;

    // Interactable, active and enabled, and no group above forbids it.
    bool IsInteractable() const;
    // Held down by at least one pointer that pressed it while it was interactable.
    bool isPressed() const { return !pointers_.empty(); }
    Graphic* target() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnEnable() override { ApplyLook(); }
    void OnDisable() override;
    // interactable is a plain field, so the look follows it every frame.
    void LateUpdate() override { ApplyLook(); }

protected:
    void ApplyLook();

private:
    std::set<int> pointers_;
    mutable Ref<Graphic> ownGraphic_;
};

}  // namespace mirello
