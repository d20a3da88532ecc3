/*
 * Checks how queued key, stick and pointer events turn into the state that one frame reads. Queued
 * events take effect at BeginFrame, which also ends the one-frame signals of the frame before.
 * Input keeps static state, so every test resets it before and after.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.hpp"

namespace mirello {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // Begins the frame as well, so on return the keys read both as pressed in this frame and as
    // held.
    static void Hold(std::initializer_list<const char*> keys) {
        for (auto* k : keys) Input::QueueKey(k, true);
        Input::BeginFrame();
    }
};

TEST_F(InputTest, AxesFromKeysPadAndStick) {
    struct Case {
        std::vector<const char*> keys;
        Vec2 stick;
        // Keys and stick are summed and then clamped: D with a stick at 0.5 would be 1.5 and reads
        // 1. Past the dead zone the stick is not rescaled, so 0.6 stays 0.6.
        float horizontal, vertical;
    } cases[] = {
        {{}, {}, 0, 0},
        {{"Right"}, {}, 1, 0},
        {{"A"}, {}, -1, 0},
        {{"Left", "Right"}, {}, 0, 0},  // opposite keys cancel
        {{"W", "Up"}, {}, 0, 1},        // the same direction twice is still 1
        {{"S"}, {}, 0, -1},
        {{"GamepadLeft", "GamepadUp"}, {}, -1, 1},
        {{}, {0.15f, -0.19f}, 0, 0},  // inside the dead zone
        {{}, {0.6f, -0.9f}, 0.6f, -0.9f},
        {{"D"}, {0.5f, 0}, 1, 0},  // key and stick together clamp to 1
        {{}, {3, -3}, 1, -1},      // out-of-range stick values are clamped
    };
    for (auto& c : cases) {
        // Without this, keys pressed by the previous case would still be held.
        Input::Reset();
        for (auto* k : c.keys) Input::QueueKey(k, true);
        Input::QueueStick(c.stick);
        Input::BeginFrame();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << (c.keys.empty() ? "-" : c.keys[0]);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << (c.keys.empty() ? "-" : c.keys[0]);
    }
    // An unknown axis name reads 0.
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
}

TEST_F(InputTest, DownHeldAndUpLastOneFrameEach) {
    Hold({"Space"});
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
    // Nothing new was queued: the press signal ends, the held state carries over.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
    Input::QueueKey("Space", false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey("Space"));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp("Space"));
    // A press and release inside one frame still shows the press... and ends released.
    Input::QueueKey("K", true);
    Input::QueueKey("K", false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown("K"));
    EXPECT_FALSE(Input::GetKey("K"));
}

TEST_F(InputTest, ResetMakesEverythingReleasedForTheRestOfTheFrame) {
    Hold({"Right", "Space"});
    // Hold has already begun the frame, so this has to clear both the new press and the held
    // state.
    Input::ResetInputAxes();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    Input::BeginFrame();  // still held on the device: it counts again
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_TRUE(Input::GetKey("Space"));
}

TEST_F(InputTest, PointerEventsLastOneFrameInOrder) {
    Input::QueuePointer({10, 20}, 0);
    Input::QueuePointer({15, 20}, 1);
    Input::BeginFrame();
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[1].position, (Vec2{15, 20}));
    // After kinds 0 and 1 the pointer counts as held; kind 2 below ends that.
    EXPECT_TRUE(Input::pointerHeld());
    Input::QueuePointer({15, 20}, 2);
    Input::BeginFrame();
    EXPECT_FALSE(Input::pointerHeld());
    // With nothing queued, the list from the frame before must not linger.
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerEvents().empty());
}

// A press used by one reader is gone for the later ones of the frame; the key still reads held.
TEST_F(InputTest, AUsedPressAndTheAnyKeyTest) {
    // A frame without events, so the any-key test has a false to start from.
    Input::BeginFrame();
    EXPECT_FALSE(Input::anyKeyDown());
    Input::QueueKey("Return", true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::anyKeyDown());
    Input::UseKeyDown("Return");
    EXPECT_FALSE(Input::GetKeyDown("Return"));
    EXPECT_TRUE(Input::GetKey("Return"));
    Input::BeginFrame();
    EXPECT_FALSE(Input::anyKeyDown()) << "held is not a new press";
    Input::QueueKey("Return", false);
    Input::BeginFrame();
    EXPECT_FALSE(Input::anyKeyDown()) << "a release is not a press";
    Input::QueueKey("P", true);
    Input::BeginFrame();
    // P was pressed in this very frame, so the reset has to silence the any-key test too.
    Input::ResetInputAxes();
    EXPECT_FALSE(Input::anyKeyDown());
}

}  // namespace mirello
