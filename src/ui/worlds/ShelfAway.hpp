#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// Puts the cartridge shelf away once the cartridge camera has handed the screen back: the main
// view of a tall screen reaches up to the shelf and would show it behind the level choice. The
// shelf's light stays, blinking for the chosen cartridge.
class ShelfAway : public Component {
public:
    GameObject* cartridgeView = nullptr;  // the cartridge camera's object
    GameObject* light = nullptr;          // a child of the shelf that stays

    void LateUpdate() override;

private:
    bool seen_ = false;  // the cartridge camera has had the screen
    bool away_ = false;
};

}  // namespace mirello
