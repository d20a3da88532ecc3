#pragma once
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

// Where the player's tank enters the field: it covers columns 8 and 9 of rows 0 and 1.
inline constexpr Vec3 kPlayerStart{256, 32, 0};

// The player's tank, facing up, its children in the places of game/state/TankLayout.hpp (the
// picture carries the muzzle). The tank's position is the left edge of its two columns and the line
// between its two rows.
Template PlayerTankTemplate();

}  // namespace mirello
