#pragma once
#include "platform/core/Event.hpp"
#include "platform/ui/Pressable.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {

// A clickable control: a release over it after a press on it raises onClick, while it is
// interactable. Press() clicks it from the keyboard or the automation script.
class Button : public Selectable, public PointerClickHandler, public Pressable {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData&) override { Press(); }
    void Press() override {
        if (IsInteractable()) onClick.Raise();
    }
};

}  // namespace mirello
