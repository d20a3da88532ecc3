#pragma once
#include "platform/core/Template.hpp"

namespace mirello {

// Explosions a bullet leaves: on most things, on a brick piece, on the player's tank.
Template BulletBlowTemplate();
Template WallBlowTemplate();
Template PlayerBlowTemplate();

// One bullet, facing up, with its flight, its contact rules and its three explosions.
Template BulletTemplate();

// Makes the bullet loadable by name ("Bullet") for a gun that was given none.
void RegisterBulletTemplate();

}  // namespace mirello
