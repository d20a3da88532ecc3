/*
 * Turns two rings the same way each frame, the outer by 100 and the inner by 80 a second, whatever
 * the frame rate.
 */
#include "services/crosspromo/LoadingAnimation.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace mirello::Crosspromo {

void LoadingAnimation::Update() {
    const float dt = Time::deltaTime();
    OuterCircle->transform().SetLocalRotation(OuterCircle->transform().localRotation() - 100 * dt);
    InnerCircle->transform().SetLocalRotation(InnerCircle->transform().localRotation() - 80 * dt);
}

}  // namespace mirello::Crosspromo
