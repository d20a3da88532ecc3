#include <gtest/gtest.h>

#include <cmath>

#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "game/player/Joystick.hpp"
#include "game/player/PlayerInput.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
using testing::EngineTest;

namespace {
// A 200 × 100 joystick background centred at canvas point (300, 200) from the bottom-left, on a
// 1280 × 720 canvas at scale 1 (screen y runs down: the centre is at screen (300, 520)).
class JoystickTest : public EngineTest {
protected:
    Joystick* stick = nullptr;
    RectTransform* knob = nullptr;
    void SetUp() override {
        Input::Reset();
        EventSystem::Reset();
        // As the game does: input takes the frame's events first, the UI routes them after.
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
        root->AddComponent<RectTransform>()->Stretch();
        GameObject* bg = GameObject::Create("Joystick", root);
        bg->AddComponent<RectTransform>()->Place({0, 0}, {200, 100}, {300, 200});
        auto* bgImage = bg->AddComponent<Image>("joystick");
        stick = bg->AddComponent<Joystick>();
        stick->bgImg = bgImage;
        GameObject* k = GameObject::Create("Knob", bg);
        knob = k->AddComponent<RectTransform>();
        knob->Place({0.5f, 0.5f}, {40, 40});
        auto* knobImage = k->AddComponent<Image>("joystick_knob");
        knobImage->raycastTarget = false;
        stick->joystickIMg = knobImage;
        Frames(1);
    }
    void TearDown() override { Input::Reset(); }
    void Pointer(Vec2 screen, int phase) {
        Input::QueuePointer(screen, phase);
        Frames(1);
    }
};
}  // namespace

TEST_F(JoystickTest, PointerOnTheStickGivesItsInputAndMovesTheKnob) {
    struct Case {
        Vec2 screen;
        float x, z;
    } cases[] = {
        {{300, 520}, 0, 0},
        {{350, 520}, 0.5f, 0},  // a quarter of the width right of centre
        {{300, 495}, 0, 0.5f},  // a quarter of the height up (screen y down)
        {{340, 500}, 0.4f, 0.4f},
    };
    for (auto& c : cases) {
        Pointer(c.screen, 0);
        EXPECT_NEAR(stick->inputVector.x, c.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(stick->inputVector.z, c.z, 1e-4);
        EXPECT_EQ(stick->inputVector.y, 0);
        EXPECT_NEAR(knob->anchoredPosition.x, c.x * 200 / 3, 1e-3);
        EXPECT_NEAR(knob->anchoredPosition.y, c.z * 100 / 3, 1e-3);
        Pointer(c.screen, 2);
        EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
        EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
    }
}

TEST_F(JoystickTest, DraggingPastTheEdgeHoldsLengthOneOnTheEllipse) {
    Pointer({300, 520}, 0);
    Pointer({700, 220}, 1);  // far up and right, outside the stick: the drag still belongs to it
    float length = std::hypot(stick->inputVector.x, stick->inputVector.z);
    EXPECT_NEAR(length, 1, 1e-4);
    EXPECT_GT(stick->inputVector.x, 0);
    EXPECT_GT(stick->inputVector.z, 0);
    float ex = knob->anchoredPosition.x / (200.0f / 3), ez = knob->anchoredPosition.y / (100.0f / 3);
    EXPECT_NEAR(ex * ex + ez * ez, 1, 1e-3);
    stick->Zero();
    EXPECT_EQ(stick->inputVector, (Vec3{0, 0, 0}));
}

TEST_F(JoystickTest, AReleasedStickFallsBackToTheKeysAxisByAxis) {
    Input::QueueKey("Left", true);
    Input::QueueKey("Up", true);
    Pointer({350, 520}, 0);  // stick right, its vertical exactly 0
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_EQ(stick->Vertical(), 1);
    Pointer({350, 520}, 2);
    EXPECT_EQ(stick->Horizontal(), -1);
}

using FireButtons = testing::GameTest;

TEST_F(FireButtons, APressWithoutATankShowsThePressedLookOnly) {
    Settings::SetString(keys::kButtons, "00");
    auto* input = GameObject::Create("Fire")->AddComponent<PlayerInput>();
    GameObject* looks[4];
    const char* names[4] = {"normal 1", "big 1", "normal 2", "big 2"};
    for (int i = 0; i < 4; ++i) {
        looks[i] = GameObject::Create(names[i]);
        looks[i]->SetActive(false);
    }
    input->ButtonFireClicked = looks[0];
    input->BigButtonFireClicked = looks[1];
    input->ButtonFireClicked2 = looks[2];
    input->BigButtonFireClicked2 = looks[3];
    std::vector<std::string> heard;
    PlayerInput::OnPlayerInput.Subscribe([&](const std::string& b) { heard.push_back(b); });

    input->PressButton("Fire1");
    EXPECT_TRUE(looks[0]->activeSelf());
    EXPECT_FALSE(input->wC.alive());
    Settings::SetString(keys::kButtons, "01");  // the big layout from the next press on
    input->PressButton("Fire2");
    EXPECT_TRUE(looks[3]->activeSelf());
    EXPECT_FALSE(looks[2]->activeSelf());
    input->UnClickFire1();  // the old set's look stays: only the selected set is touched
    EXPECT_TRUE(looks[0]->activeSelf());
    input->UnClick();
    EXPECT_FALSE(looks[3]->activeSelf());
    EXPECT_EQ(heard, (std::vector<std::string>{"Fire1", "Fire2"}));
}

}  // namespace mirello
