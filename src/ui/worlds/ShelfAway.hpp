#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;

// Puts the cartridge shelf away once the cartridge camera has handed the screen back: the main
// view of a tall screen reaches up to the shelf and would show it behind the level choice.
class ShelfAway : public Component {
public:
    GameObject* cartridgeView = nullptr;  // the cartridge camera's object

    void LateUpdate() override;

private:
    bool seen_ = false;  // the cartridge camera has had the screen
};

}  // namespace mirello
