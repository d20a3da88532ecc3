#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Transform;

// The tank it brings in, and the shield it settles.
struct ReleaseManagerLinks {
    GameObject* Player = nullptr;
    // Empty on an enemy, whose entrance ends without a shield.
    Transform* shield = nullptr;

    void Require(LinkCheck& check) const { check("Player", Player); }
};

// A tank's entrance: a second of spawn twinkle with the tank hidden, then (for the player's
// tank) two seconds under its shield. Sits on a direct child of the tank.
class ReleaseManager : public Linked<Component, ReleaseManagerLinks> {
public:
    void Start() override;
    Routine SpawnTank();

private:
    void SetRelease(bool on);
    void SetShieldActive(bool on);
};

}  // namespace mirello
