/*
 * Brings a second camera down with a falling object, then hands over to the main camera. Update
 * eases zoom and viewport every frame and lowers object and camera together; once the drop is over
 * it starts CorNormPosition, which finishes the descent and swaps the cameras.
 */
#include "ui/worlds/CameraOnCartridge.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"

namespace mirello {
namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void CameraOnCartridge::Update() {
    const float dt = Time::deltaTime();
    // Closes a share of the remaining gap each frame, about 7% at 60 frames a second, so it slows
    // as it nears the target.
    if (forCartridge->orthographicSize != mainCam->orthographicSize)
        forCartridge->orthographicSize = Lerp(forCartridge->orthographicSize, mainCam->orthographicSize, dt * 4);

    const Vec3 at = Cartridge->transform().position();
    // With the main camera at y 0, a cartridge at 600 moves to 550, and the next frame begins the
    // slide.
    if (at.y > mainCam->transform().position().y + kDropEnd) {
        Cartridge->transform().SetPosition({at.x, at.y - kDropStep, 100});
        forCartridge->transform().SetPosition({at.x, at.y - kDropStep, 0});
    } else if (!started) {
        StartRoutine("CorNormPosition", CorNormPosition());
    }

    const Rect own = forCartridge->viewport, main = mainCam->viewport;
    if (own.y != main.y)
        forCartridge->viewport = {own.x, Lerp(own.y, main.y, dt / 1.35f), own.width,
                                  Lerp(own.height, main.height, dt / 1.35f)};
}

Routine CameraOnCartridge::CorNormPosition() {
    if (!started) {
        started = true;
        co_await WaitForSeconds{0.5f};
    }
    // Each pass waits a frame and lowers the view a step, until it is level with the main one.
    for (;;) {
        co_await NextFrame{};
        const Vec3 view = forCartridge->transform().position();
        // The last step may end up to 15 units below the main view.
        if (view.y <= mainCam->transform().position().y) break;
        forCartridge->transform().SetPosition({view.x, view.y - kSlideStep, -100});
    }
    mainCam->gameObject()->SetActive(true);
    forCartridge->gameObject()->SetActive(false);
}

}  // namespace mirello
