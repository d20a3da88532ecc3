#pragma once
#include <array>

#include "platform/core/Template.hpp"

namespace mirello {

class GameObject;
class SpawnManager;

// The four kinds of enemy, tank levels 1 to 4, in the order the rosters number them: light, fast,
// heavy (quick gun) and armoured. Each has its children in the places of game/state/TankLayout.hpp.
const std::array<Template, 4>& EnemyTankTemplates();

// The weight-map label of the enemies' debug aid.
Template WeightLabelTemplate();

// Hangs the 35 rosters on `holder` and hands them to the spawner.
void FillRosters(GameObject& holder, SpawnManager& spawner);

}  // namespace mirello
