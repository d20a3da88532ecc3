/*
 * Holds an on/off value and mirrors it in the enabled state of its graphic; SetIsOn updates the
 * graphic before it raises the event, and does neither when the value is unchanged.
 */
#include "platform/ui/Toggle.hpp"

namespace mirello {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace mirello
