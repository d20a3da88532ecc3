#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class GameObject;
class Transform;

// A tank's entrance: a second of spawn twinkle with the tank hidden, then (for the player's
// tank) two seconds under its shield. Sits on a direct child of the tank.
class ReleaseManager : public Component {
public:
    GameObject* Player = nullptr;
    Transform* shield = nullptr;

    void Start() override;
    Routine SpawnTank();

private:
    void SetRelease(bool on);
    void SetShieldActive(bool on);
};

}  // namespace mirello
