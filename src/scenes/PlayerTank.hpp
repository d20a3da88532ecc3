#pragma once
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

// Where the player's tank enters the field: it covers columns 8 and 9 of rows 0 and 1.
inline constexpr Vec3 kPlayerStart{256, 32, 0};

// The player's tank, facing up. Its children keep fixed places that the game relies on:
// 0 the picture (with the muzzle), 1 the shield, 2 the spawn twinkle, 6 the boat's collider and
// 7 the boat picture "KBS". The tank's position is the left edge of its two columns and the line
// between its two rows.
Template PlayerTankTemplate();

}  // namespace mirello
