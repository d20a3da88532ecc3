#pragma once
#include <array>

#include "platform/core/Component.hpp"

namespace mirello {

class Button;

// Keyboard and gamepad on the world carousel: left and right (arrows, A/D, d-pad, stick) press the
// carousel's arrows, Enter or the gamepad's A presses the cartridge in the middle.
class CartridgeKeys : public Component {
public:
    Button* leftArrow = nullptr;
    Button* rightArrow = nullptr;
    std::array<Button*, 5> cartridges{};

    // A stick counts as pushed past this.
    static constexpr float kPush = 0.5f;

    void Update() override;

private:
    int held_ = 0;  // the side held last frame: -1, 0 or 1
};

}  // namespace mirello
