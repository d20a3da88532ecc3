#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {
class Camera;
}

namespace mirello::Crosspromo {

class CoinSpin;

// The coin's spin.
struct CoinLinks {
    CoinSpin* animation = nullptr;

    void Require(LinkCheck& check) const { check("animation", animation); }
};

// The spinning coin on the start menu that opens the app list.
class Coin : public Linked<Component, CoinLinks> {
public:
    enum class CoinState { Idle = 0, QuickTurn = 1, TurnDown = 2, OpenPanel = 3 };

    CoinState CurrentState = CoinState::Idle;
    // The camera that draws the coin when it stands in the world; a coin in a canvas has its own
    // place on the screen and needs none.
    Camera* MainCamera = nullptr;

    void Start() override;
    void Update() override;

    void OpenCrosslinksPanel();
    void SetZeroSpeed();

    // Where the coin is on the screen (window pixels, y down).
    Vec2 ScreenPosition() const;

private:
    Routine TurnDownRoutine();
    Routine OpenRoutine();
    Routine HoldStill();
    // The 5, 4, 3, 2 ramp back to the resting speed.
    Routine SlowDown();
    void SetSpeed(float speed);
};

}  // namespace mirello::Crosspromo
