#include "ui/worlds/CartridgeKeys.hpp"

#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {

void CartridgeKeys::Update() {
    // One step per push: holding a side does not run the carousel on.
    const float axis = Input::GetAxisRaw("Horizontal");
    const int side = axis <= -kPush ? -1 : axis >= kPush ? 1 : 0;
    if (side != held_) {
        if (side < 0 && leftArrow) leftArrow->Press();
        if (side > 0 && rightArrow) rightArrow->Press();
    }
    held_ = side;

    if (Input::GetKeyDown("Return") || Input::GetKeyDown("GamepadA")) {
        // The middle place holds the cartridge after the leftmost one shown.
        const int middle = CartridgeMove::currCartridge;
        if (middle >= 0 && middle < static_cast<int>(cartridges.size()) && cartridges[middle])
            cartridges[middle]->Press();
    }
}

}  // namespace mirello
