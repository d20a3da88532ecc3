/*
 * Exercises Event, the Subscription that ties a handler to its holder, and two things built around
 * them: components whose handlers follow their lifetime, and a singleton component. The handlers
 * append to a list, so one comparison checks both who was called and in which order. The component
 * tests use a global event and list, which outlive a single test and are therefore emptied by
 * hand.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Singleton.hpp"

namespace mirello {
using testing::EngineTest;

TEST(Event, HandlersMayLeaveDuringARaise) {
    Event<std::string> fired;
    std::vector<std::string> heard;
    Subscription first, second, late;
    // Runs in the first raise alone, since the third handler drops it there. If it stayed, the
    // second raise would run it again and replace the subscription in late.
    first = fired.Listen([&](const std::string& s) {
        heard.push_back("first " + s);
        second.Reset();  // a later handler leaves before its turn
        // A handler that joins during a raise waits for the next one: "late" is absent after Fire1
        // and comes last after Fire2.
        late = fired.Listen([&](const std::string& t) { heard.push_back("late " + t); });
    });
    second = fired.Listen([&](const std::string& s) { heard.push_back("second " + s); });
    fired.Subscribe([&](const std::string& s) {
        heard.push_back("third " + s);
        first.Reset();  // and one that already ran
    });
    fired.Raise("Fire1");
    EXPECT_EQ(heard, (std::vector<std::string>{"first Fire1", "third Fire1"}));
    heard.clear();
    fired.Raise("Fire2");
    EXPECT_EQ(heard, (std::vector<std::string>{"third Fire2", "late Fire2"}));
    late.Reset();
    late.Reset();  // leaving twice is harmless
    // The one left is the third handler, which was added with Subscribe and has no Subscription
    // here to remove it.
    EXPECT_EQ(fired.count(), 1u);
}

TEST(Event, ASubscriptionLeavesWithItsHolderAndMayOutliveTheEvent) {
    std::vector<int> heard;
    Event<int> fired;
    {
        Subscription held = fired.Listen([&](int v) { heard.push_back(v); });
        fired.Raise(1);
        // The inner scope ends with moved as the active holder, so 1 and 2 are heard, 3 is not,
        // and the count falls to zero.
        Subscription moved = std::move(held);  // the move carries the membership, not a second one
        EXPECT_FALSE(held.active());
        fired.Raise(2);
    }
    fired.Raise(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(fired.count(), 0u);

    Subscription outlives;
    {
        Event<int> gone;
        outlives = gone.Listen([&](int v) { heard.push_back(v); });
        // The copy is taken while the handler is still joined. Resetting outlives then removes it
        // from gone alone, so 4 is heard through the copy and 5 is not.
        Event<int> copy = gone;  // a copy hears the same handler but is not left by it
        outlives.Reset();
        copy.Raise(4);
        gone.Raise(5);
        // Joins again so that the subscription is active at the moment its event is destroyed.
        outlives = gone.Listen([](int) {});
    }
    EXPECT_FALSE(outlives.active());
    outlives.Reset();  // its event is gone: nothing to leave, nothing touched
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 4}));
}

namespace {
Event<int> gBroadcast;
std::vector<int> gHeard;
// Joins the same event twice, for two lifetimes. The handler from Awake adds 100, so the list
// tells which of the two heard a value.
struct Hearer : Component {
    void Awake() override {
        UntilDestroyed(gBroadcast.Listen([](int v) { gHeard.push_back(100 + v); }));
    }
    void OnEnable() override {
        WhileEnabled(gBroadcast.Listen([](int v) { gHeard.push_back(v); }));
    }
};
}  // namespace

// Enabled, a raise of 1 gives 101 then 1. While the component is disabled or its object inactive,
// the Awake handler alone answers, giving 102 and 104. Enabling again gives 103 and a single 3,
// which shows that the handler did not join twice.
TEST_F(EngineTest, AComponentsHandlersLeaveWhenItIsDisabledOrDestroyed) {
    gHeard.clear();
    GameObject* o = GameObject::Create("hearer");
    auto* hearer = o->AddComponent<Hearer>();
    gBroadcast.Raise(1);
    hearer->SetEnabled(false);
    gBroadcast.Raise(2);
    hearer->SetEnabled(true);  // joins again, once
    gBroadcast.Raise(3);
    o->SetActive(false);
    gBroadcast.Raise(4);
    o->SetActive(true);
    Destroy(o);
    // Destruction is completed by the frame, so the count is checked after it.
    Frames(1);
    EXPECT_EQ(gBroadcast.count(), 0u);
    gBroadcast.Raise(5);
    EXPECT_EQ(gHeard, (std::vector<int>{101, 1, 102, 103, 3, 104}));
    gBroadcast.Clear();
}

namespace {
struct Fader : SingletonComponent<Fader> {
    int created = 0;
    void Awake() override { ++created; }
};
}  // namespace

TEST_F(EngineTest, SingleInstanceIsFoundCreatedAndNeverDoubled) {
    LogCapture log;
    Fader* made = Fader::Instance();
    EXPECT_TRUE(log.Contains("Faderis nothing", LogLevel::Error));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "Fader");
    EXPECT_EQ(Fader::Instance(), made);
    log.Clear();

    auto* second = GameObject::Create("another")->AddComponent<Fader>();
    EXPECT_EQ(second->created, 0);  // it removed itself instead of waking
    Frames(1);
    EXPECT_EQ(GameObject::Find("another")->GetComponent<Fader>(), nullptr);
    EXPECT_EQ(Fader::Instance(), made);
    EXPECT_FALSE(log.Contains("is nothing"));

    // With the first instance gone, the authored one has no rival and is allowed to stay.
    Destroy(made->gameObject());
    Frames(1);
    auto* authored = GameObject::Create("scene fader")->AddComponent<Fader>();
    EXPECT_EQ(Fader::Instance(), authored);  // found in the scene, no error
    EXPECT_FALSE(log.Contains("is nothing"));
}

}  // namespace mirello
