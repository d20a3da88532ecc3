#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// The cartridge camera it waits for, and the light that stays.
struct ShelfAwayLinks {
    GameObject* cartridgeView = nullptr;  // the cartridge camera's object
    GameObject* light = nullptr;          // a child of the shelf that stays

    void Require(LinkCheck& check) const {
        check("cartridgeView", cartridgeView);
        check("light", light);
    }
};

// Puts the cartridge shelf away once the cartridge camera has handed the screen back: the main
// view of a tall screen reaches up to the shelf and would show it behind the level choice. The
// shelf's light stays, blinking for the chosen cartridge.
class ShelfAway : public Linked<Component, ShelfAwayLinks> {
public:
    void LateUpdate() override;

private:
    bool seen_ = false;  // the cartridge camera has had the screen
    bool away_ = false;
};

}  // namespace mirello
