#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
using testing::EngineTest;

namespace {
struct StepCounter : Component {
    int fixed = 0, frames = 0;
    float fixedDelta = 0, frameDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
    void Update() override {
        ++frames;
        frameDelta = Time::deltaTime();
    }
};
}  // namespace

TEST_F(EngineTest, FixedStepsFollowTheTimeScale) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Frames(1);  // let it start
    struct Case {
        float scale;
        int frames;
        int fixedSteps;
    } cases[] = {
        {1.0f, 60, 50},                  // 50 steps a second of scaled time
        {0.5f, 60, 25},  {0.0f, 60, 0},  // paused: no fixed steps at all
        {2.0f, 60, 100},                 // two steps in most frames
        {1.0f, 3, 3},                    // leftover time from before carries over
    };
    for (auto& c : cases) {
        Time::SetTimeScale(c.scale);
        int before = counter->fixed;
        double gameBefore = engine.clock().gameTime;
        Frames(c.frames);
        EXPECT_NEAR(counter->fixed - before, c.fixedSteps, 1) << "scale " << c.scale;
        EXPECT_NEAR(engine.clock().gameTime - gameBefore, c.scale * c.frames / 60.0, 1e-4);
    }
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_NEAR(counter->frameDelta, 1.0 / 60.0, 1e-6);
}

TEST_F(EngineTest, ExactFixedStepCountOverASecond) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Frames(60);
    EXPECT_EQ(counter->fixed, 50);
    EXPECT_EQ(counter->frames, 60);
}

TEST_F(EngineTest, AStallIsClampedSoItCannotFloodFixedSteps) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Frames(1);
    int before = counter->fixed;
    engine.Step(5.0);  // a five-second hitch
    // A third of a second at most, plus what the frame before left over: 0.35 s, 17 steps.
    EXPECT_EQ(counter->fixed - before, 17);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0 + 1.0 / 60.0, 1e-5);  // real time is not clamped
}

TEST_F(EngineTest, ScaledAndUnscaledClocks) {
    Time::SetTimeScale(0.5f);
    Frames(60);
    EXPECT_NEAR(Time::time(), 0.5, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.5 / 60.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    EXPECT_EQ(Time::frameCount(), 60u);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0);
}

}  // namespace mirello
