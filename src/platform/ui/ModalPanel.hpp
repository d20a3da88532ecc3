#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class Selectable;

// A panel that holds the keys while it shows (a question, a prompt): the arrows and Return reach
// only its own controls, nothing under it hears a key, and Escape or the gamepad's B (or Back)
// presses its cancel answer. The top-most one showing has them (EventSystem).
class ModalPanel : public Component {
public:
    // The answer the back keys give: a question's "No", a message's close button.
    Ref<Selectable> cancel;

    void OnEnable() override;
    void OnDisable() override;

    // The panels showing now, in the order they opened.
    static std::vector<ModalPanel*> Showing();
};

}  // namespace mirello
