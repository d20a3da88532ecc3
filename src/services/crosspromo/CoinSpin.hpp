#pragma once
#include "platform/core/Component.hpp"

namespace mirello::Crosspromo {

// The coin's turning: its picture narrows and widens about its vertical axis, like a coin spun on
// a table. `speed` multiplies the rate (0 holds it still, flat to the viewer).
class CoinSpin : public Component {
public:
    static constexpr float kTurnsPerSecond = 0.5f;
    float speed = 1;

    void Update() override;
    float angle() const { return angle_; }

private:
    float angle_ = 0;  // degrees, 0 facing the viewer
};

}  // namespace mirello::Crosspromo
