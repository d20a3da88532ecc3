#pragma once
#include <array>

namespace mirello {

// The twenty enemies of each level number, in release order. A kind is 0 basic, 1 fast,
// 2 quick gun, 3 heavy armour (tank levels 1 to 4). Entry n - 1 belongs to level n of every world.
const std::array<std::array<int, 20>, 35>& EnemyRosters();

}  // namespace mirello
