#pragma once
#include <vector>

#include "platform/core/Component.hpp"

namespace mirello {

class WallTrigger;

// The base wall's four pieces.
struct WallLinks {
    std::vector<WallTrigger*> parts;  // the four pieces, set on the template

    void Require(LinkCheck& check) const { check("parts", parts); }
};

// A wall block that switches between brick and steel (every base wall block has one).
class Wall : public Linked<Component, WallLinks> {
public:
    bool isInvulnarable = false;

    void SetState(bool invulnerable);
    void SelectSpriteBasedOnState(bool invulnerable);
    void Start() override;
};

}  // namespace mirello
