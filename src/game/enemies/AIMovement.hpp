#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;

// An enemy tank's driving and gun. Stand-in until the enemy tanks are in the game: so far only the
// level's list of every bullet, which the guns fill and the battlefield sweep empties.
class AIMovement : public Component {
public:
    static inline std::vector<Ref<GameObject>> bullets;
};

}  // namespace mirello
