#pragma once
#include "platform/core/Event.hpp"
#include "platform/ui/Pressable.hpp"
#include "platform/ui/Selectable.hpp"

namespace mirello {

// An on/off switch: a click flips it. Its graphic (a tick, a crossed speaker) is shown only while on.
class Toggle : public Selectable, public PointerClickHandler, public Pressable {
public:
    Ref<Graphic> graphic;
    // Raised with the new value whenever it changes, from a click or from code.
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    // For code that shows a stored value and must not answer itself.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData&) override { Press(); }
    void Press() override {
        if (IsInteractable()) SetIsOn(!isOn_);
    }
    void OnEnable() override;

private:
    bool isOn_ = false;
    void ShowGraphic();
};

}  // namespace mirello
