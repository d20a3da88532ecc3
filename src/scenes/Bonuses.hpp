#pragma once
#include <array>

#include "platform/core/Template.hpp"

namespace mirello {

class GameObject;

// The eight bonuses, index = kind (base defence, grenade, helmet, life, clock, star, pistol, boat).
const std::array<Template, 8>& BonusTemplates();

// The battlefield's keepers of the bonuses' effects: the base wall's fortification and the bonus
// list with the life and upgrade effects.
void BuildBonusKeepers(GameObject* field);

}  // namespace mirello
