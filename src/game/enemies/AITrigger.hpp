#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace mirello {

class GameObject;

// An enemy tank's damage and death. Stand-in until the enemy tanks are in the game: so far only the
// level's list of every explosion, which the bullets fill and the battlefield sweep empties.
class AITrigger : public Component {
public:
    static inline std::vector<Ref<GameObject>> blowList;
};

}  // namespace mirello
