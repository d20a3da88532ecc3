#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mirello {

// The game-over caption that rises from below the field while a lost game winds down.
class GameOverSprite : public Component {
public:
    Vec3 EndPos{};

    static constexpr float kRise = 748;
    static constexpr float kSpeed = 256;  // units a second of scaled time
    static constexpr float kShiftRight = 30;

    void Start() override;
    void Update() override;
};

}  // namespace mirello
