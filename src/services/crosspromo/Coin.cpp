/*
 * Runs the promotion coin as a small state machine over the speed of its spin. Start publishes the
 * coin and its screen position through Main. A quick turn or a tap leaves Idle and starts a
 * slowing ramp, and the end of that ramp restores Idle, so a tap during a ramp is ignored.
 */
#include "services/crosspromo/Coin.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/RectTransform.hpp"
#include "services/crosspromo/CoinSpin.hpp"
#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

void Coin::Start() {
    Main::PromoCoin = this;
    Main::PromoCoinScreenPosition = ScreenPosition();
}

Vec2 Coin::ScreenPosition() const {
    if (MainCamera) return MainCamera->WorldToScreenPoint(transform().position());
    // A coin without a camera uses the centre of its rectangle: x 100 and width 60 give 130.
    if (auto* rect = gameObject()->GetComponent<RectTransform>()) {
        Rect r = rect->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return transform().position().xy();
}

void Coin::Update() {
    if (CurrentState == CoinState::QuickTurn) {
        StartRoutine(TurnDownRoutine());
        // Leaving QuickTurn at once keeps the next frame from starting a second ramp.
        CurrentState = CoinState::TurnDown;
    }
}

void Coin::SetSpeed(float speed) { animation->speed = speed; }

Routine Coin::SlowDown() {
    // Four steps of 0.2 seconds, so speed 1 and Idle return after about 0.8 seconds.
    for (float speed : {5.0f, 4.0f, 3.0f, 2.0f}) {
        SetSpeed(speed);
        co_await WaitForSeconds{0.2f};
    }
    SetSpeed(1);
    CurrentState = CoinState::Idle;
}

Routine Coin::TurnDownRoutine() { co_await SlowDown(); }

void Coin::OpenCrosslinksPanel() {
    if (CurrentState != CoinState::Idle) return;
    StartRoutine(OpenRoutine());
    CurrentState = CoinState::OpenPanel;
}

Routine Coin::OpenRoutine() {
    const bool landscape = Screen::width() > Screen::height();
    if (GameObject* panel = (landscape ? Main::CrosslinksHorizontal : Main::CrosslinksVertical).get())
        panel->SetActive(true);
    co_await SlowDown();
}

void Coin::SetZeroSpeed() {
    if (CurrentState != CoinState::Idle) return;
    SetSpeed(0);
    StartRoutine(HoldStill());
}

Routine Coin::HoldStill() {
    co_await WaitForSeconds{10};
    SetSpeed(1);
}

}  // namespace mirello::Crosspromo
