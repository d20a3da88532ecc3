#include "ui/worlds/CartridgeKeys.hpp"

#include <algorithm>

#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {
namespace {
constexpr int kFirstPlace = 1, kLastPlace = 3;  // the carousel's positions
}  // namespace

std::vector<std::vector<Selectable*>> CartridgeKeys::Rows() const {
    const int place = CartridgeMove::currCartridge;
    std::vector<Selectable*> carousel;
    // A spent arrow is no stop for the keys.
    if (place > kFirstPlace) carousel.push_back(leftArrow);
    for (int i = place - 1; i <= place + 1; ++i)
        if (i >= 0 && i < static_cast<int>(cartridges.size())) carousel.push_back(cartridges[static_cast<size_t>(i)]);
    if (place < kLastPlace) carousel.push_back(rightArrow);
    return {{sound}, carousel, moreGames, {quit, construction, share}};
}

Selectable* CartridgeKeys::Start() const {
    const int first = CartridgeMove::currCartridge - 1;
    return first >= 0 && first < static_cast<int>(cartridges.size()) ? cartridges[static_cast<size_t>(first)] : nullptr;
}

bool CartridgeKeys::Step(Selectable* from, int side, Selectable** to) {
    const auto it = std::find(cartridges.begin(), cartridges.end(), from);
    if (it == cartridges.end()) return false;
    const int index = static_cast<int>(it - cartridges.begin());
    const int place = CartridgeMove::currCartridge;
    // The three on screen are place - 1 to place + 1.
    const bool leftEnd = side < 0 && index == place - 1 && place > kFirstPlace;
    const bool rightEnd = side > 0 && index == place + 1 && place < kLastPlace;
    if (!leftEnd && !rightEnd) return false;
    (leftEnd ? leftArrow : rightArrow)->Press();
    *to = cartridges[static_cast<size_t>(index + side)];
    return true;
}

void CartridgeKeys::Update() {
    // A spent arrow cannot be pressed or highlighted; it keeps the look its animation gives it.
    leftArrow->interactable = CartridgeMove::currCartridge > kFirstPlace;
    rightArrow->interactable = CartridgeMove::currCartridge < kLastPlace;

    // One step per push: holding a side does not run on. The arrow keys and the d-pad move the
    // highlight themselves; A/D and the stick move it here.
    const float axis = Input::GetAxisRaw("Horizontal");
    const int side = axis <= -kPush ? -1 : axis >= kPush ? 1 : 0;
    const bool routed = Input::GetKey("Left") || Input::GetKey("Right") || Input::GetKey("GamepadLeft") ||
                        Input::GetKey("GamepadRight");
    if (side != held_ && side != 0 && !routed) EventSystem::Navigate({static_cast<float>(side), 0});
    held_ = side;
}

}  // namespace mirello
