#include "services/crosspromo/CoinSpin.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace mirello::Crosspromo {

void CoinSpin::Update() {
    angle_ = std::fmod(angle_ + speed * kTurnsPerSecond * 360.0f * Time::deltaTime(), 360.0f);
    Vec3 scale = transform().localScale();
    // Never quite flat, so the edge-on coin still shows as a sliver.
    scale.x = std::max(0.08f, std::fabs(std::cos(angle_ * 3.14159265f / 180.0f)));
    transform().SetLocalScale(scale);
}

}  // namespace mirello::Crosspromo
