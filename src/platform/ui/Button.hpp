#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/ui/Pressable.hpp"

namespace mirello {

// A clickable control. Clicks reach the handlers only while it is interactable and active.
class Button : public Component, public Pressable {
public:
    bool interactable = true;
    Event<> onClick;

    void Press() override {
        if (interactable && IsActiveAndEnabled()) onClick.Raise();
    }
};

}  // namespace mirello
