#include <gtest/gtest.h>

#include <vector>

#include "EngineHarness.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ValueAnimation.hpp"

namespace mirello {
using ValueAnimationService = testing::EngineTest;

namespace {
// Frames of 1/60 s until `seconds` of the clock have gone by.
int FramesFor(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }
}  // namespace

// A fade moves linearly on scaled time from where the group stands when it starts moving, after
// its delay; its completion runs once, after the last value.
TEST_F(ValueAnimationService, AFadeFollowsTheClockAfterItsDelay) {
    GameObject* toast = GameObject::Create("toast");
    auto* group = toast->AddComponent<CanvasGroup>();
    group->alpha = 0.2f;
    int done = 0;
    ValueAnimations::Fade(group, 1, 1.0f).SetDelay(0.5f).SetOnComplete([&] {
        EXPECT_FLOAT_EQ(group->alpha, 1) << "the last value comes before the completion";
        ++done;
    });
    group->alpha = 0;  // moved before the delay is over: the fade starts from here
    struct Step {
        double at;
        float alpha;
    } steps[] = {{0.25, 0}, {0.75, 0.25f}, {1.0, 0.5f}, {1.25, 0.75f}, {1.6, 1}, {3, 1}};
    double clock = 0;
    for (const Step& s : steps) {
        Frames(FramesFor(s.at - clock));
        clock = s.at;
        EXPECT_NEAR(group->alpha, s.alpha, 0.02f) << "at " << s.at << " s";
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ValueAnimations::running(), 0);
}

TEST_F(ValueAnimationService, StandsStillWhileTheTimeScaleIsZero) {
    GameObject* owner = GameObject::Create("owner");
    float value = -1;
    bool done = false;
    ValueAnimations::Value(owner, 0, 10, 1.0f, [&](float v) { value = v; }).SetOnComplete([&] { done = true; });
    Frames(30);
    EXPECT_NEAR(value, 5, 0.2f);
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_NEAR(value, 5, 0.2f);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    Frames(31);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(done);
}

// Stopping every animation drops their completions, also when a completion does the stopping;
// what is started afterwards runs.
TEST_F(ValueAnimationService, StopAllDropsEveryCompletion) {
    GameObject* owner = GameObject::Create("owner");
    std::vector<std::string> ran;
    ValueAnimations::DelayedCall(owner, 0.5f, [&] {
        ran.push_back("first");
        ValueAnimations::StopAll();
        ValueAnimations::DelayedCall(owner, 0.5f, [&] { ran.push_back("after the stop"); });
    });
    ValueAnimations::DelayedCall(owner, 0.5f, [&] { ran.push_back("same frame, stopped"); });
    ValueAnimation fade = ValueAnimations::Value(owner, 0, 1, 2.0f, [&](float) {});
    fade.SetOnComplete([&] { ran.push_back("long fade"); });
    Frames(FramesFor(3));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the stop"}));
    EXPECT_FALSE(fade.IsRunning());
}

// An animation whose owner is destroyed ends without calling anything on it, and one object
// running the animations outlives a scene load.
TEST_F(ValueAnimationService, AnOwnerThatGoesTakesItsAnimationsWithIt) {
    GameObject* toast = GameObject::Create("toast");
    auto* group = toast->AddComponent<CanvasGroup>();
    bool done = false;
    ValueAnimation fade = ValueAnimations::Fade(group, 0, 1.0f).SetOnComplete([&] { done = true; });
    Frames(10);
    Destroy(toast);
    Frames(120);
    EXPECT_FALSE(done);
    EXPECT_FALSE(fade.IsRunning());

    engine.RegisterScene("Empty", [] {});
    GameObject* owner = GameObject::Create("survivor");
    DontDestroyOnLoad(owner);
    ValueAnimations::DelayedCall(owner, 1.0f, [&] { done = true; });
    engine.LoadScene("Empty");
    Frames(90);
    EXPECT_TRUE(done);
}

}  // namespace mirello
