#pragma once
// The level rules live with the game, which checks levels built in its editor by them too.
#include "game/map/LevelValidator.hpp"
