/*
 * Checks an event whose handlers subscribe and unsubscribe while it is being raised, and a
 * component type that keeps a single instance: found if present, made on demand if not, and
 * refusing a second one.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Singleton.hpp"

namespace mirello {
using testing::EngineTest;

TEST(Event, HandlersMayUnsubscribeDuringARaise) {
    Event<std::string> fired;
    std::vector<std::string> heard;
    Event<std::string>::Token second = 0, late = 0;
    // The lambda captures the tokens by reference: second is still 0 here and gets its value from
    // the Subscribe call below, before the first raise.
    auto first = fired.Subscribe([&](const std::string& s) {
        heard.push_back("first " + s);
        fired.Unsubscribe(second);  // a later handler leaves before its turn
        late = fired.Subscribe([&](const std::string& t) { heard.push_back("late " + t); });
    });
    second = fired.Subscribe([&](const std::string& s) { heard.push_back("second " + s); });
    fired.Subscribe([&](const std::string& s) {
        heard.push_back("third " + s);
        fired.Unsubscribe(first);  // and one that already ran
    });
    fired.Raise("Fire1");
    // The late handler was added during this raise and has to wait for the next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"first Fire1", "third Fire1"}));
    heard.clear();
    fired.Raise("Fire2");
    EXPECT_EQ(heard, (std::vector<std::string>{"third Fire2", "late Fire2"}));
    fired.Unsubscribe(late);
    fired.Unsubscribe(12345);  // unknown tokens are harmless
    EXPECT_EQ(fired.count(), 1u);
}

namespace {
struct Fader : SingletonComponent<Fader> {
    int created = 0;
    void Awake() override { ++created; }
};
}  // namespace

TEST_F(EngineTest, SingleInstanceIsFoundCreatedAndNeverDoubled) {
    LogCapture log;
    // No Fader exists yet, so this call makes one on an object named after the class and logs an
    // error.
    Fader* made = Fader::Instance();
    EXPECT_TRUE(log.Contains("Faderis nothing", LogLevel::Error));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "Fader");
    EXPECT_EQ(Fader::Instance(), made);
    log.Clear();

    auto* second = GameObject::Create("another")->AddComponent<Fader>();
    EXPECT_EQ(second->created, 0);  // it removed itself instead of waking
    Frames(1);
    // Only the surplus component goes; the object that carried it stays and can still be found.
    EXPECT_EQ(GameObject::Find("another")->GetComponent<Fader>(), nullptr);
    EXPECT_EQ(Fader::Instance(), made);
    EXPECT_FALSE(log.Contains("is nothing"));

    // The old instance has to be gone before the next one is added, or the new one would remove
    // itself as the second did.
    Destroy(made->gameObject());
    Frames(1);
    auto* authored = GameObject::Create("scene fader")->AddComponent<Fader>();
    EXPECT_EQ(Fader::Instance(), authored);  // found in the scene, no error
    EXPECT_FALSE(log.Contains("is nothing"));
}

}  // namespace mirello
