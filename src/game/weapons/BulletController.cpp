#include "game/weapons/BulletController.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"

namespace mirello {
namespace {
constexpr float kWorldUnitsPerSpeed = 8;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The object's up axis, turned by its rotation about z: 0° is +y, 90° is −x.
Vec3 Up(float degrees) {
    float r = degrees * kDegToRad;
    auto clean = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; };  // keep the four facings exact
    return {clean(-std::sin(r)), clean(std::cos(r)), 0};
}

bool SeenByAnyCamera(Vec3 p) {
    for (Camera* camera : Camera::AllActive())
        if (camera->worldRect().Contains(p.xy())) return true;
    return false;
}
}  // namespace

void BulletController::FixedUpdate() {
    transform().Translate(Up(transform().rotation()) * (Time::deltaTime() * bulletSpeed * kWorldUnitsPerSpeed));
}

void BulletController::LateUpdate() {
    // With no camera at all (a headless test scene) nothing is out of view.
    if (Camera::AllActive().empty()) return;
    if (!SeenByAnyCamera(transform().position())) OnBecameInvisible();
}

void BulletController::OnBecameInvisible() {
    gameObject()->SetActive(false);
    Count();
}

void BulletController::Count() const {
    if (playerOwner && BulletsFromPlayer > 0) --BulletsFromPlayer;
}

void BulletController::ResetToInitial() { BulletsFromPlayer = 0; }

Json BulletController::Dump() { return {{"BulletsFromPlayer", BulletsFromPlayer}}; }

}  // namespace mirello
