#pragma once
#include <string>

#include "platform/core/Math.hpp"

namespace mirello {

class GameObject;

// The parts every tank is built of, the player's and the enemies' alike. Each adds one child to the
// tank (the body adds none), so the builder's order of calls is the tank's child layout.
namespace tank_parts {

// The tank's centre seen from its anchor corner: pictures and boxes sit on it.
constexpr Vec3 kCentre{32, 0, 0};

// The tank's own box trigger.
void AddBody(GameObject& tank);
// The picture with its treads' animation and, as its only child, the muzzle.
GameObject* AddPicture(GameObject& tank, const std::string& name, const std::string& still, const std::string& treads,
                       Vec3 muzzle);
// The boat's trigger, off until the boat bonus.
GameObject* AddBoatCollider(GameObject& tank, const std::string& name);
// The boat's picture, hidden until the boat bonus.
GameObject* AddBoatPicture(GameObject& tank, const std::string& sprite);
// A picture that plays while its animator's bool is set and hides otherwise (shield, entrance).
GameObject* AddSwitchedLook(GameObject& tank, const std::string& name, const std::string& parameter,
                            const std::string& animation);
// Unnamed places up to the index the next part must take.
void FillTo(GameObject& tank, int index);

}  // namespace tank_parts
}  // namespace mirello
