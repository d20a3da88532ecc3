#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

// Marks a water block; the boat and the player's damage handling find water cells by it.
class WaterClear : public Component {};

}  // namespace mirello
