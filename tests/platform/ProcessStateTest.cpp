/*
 * Proves that one call, ProcessState::ResetForTests, undoes changes to state that is kept outside
 * the engine. A table pairs a change with a question that is true only in a fresh process. The
 * loop makes the change, sees the question answered no, resets, and sees it answered yes. A new
 * piece of such state needs a row here as well as its part in the reset.
 */
#include "platform/core/ProcessState.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "EngineHarness.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "services/ShippedSettings.hpp"

namespace mirello {
namespace {

// Each state that outlives an engine, changed as a test or the app changes it, and whether it
// reads as a fresh process has it.
struct Outliving {
    // Names the row in the trace of a failed check.
    const char* what;
    std::function<void()> change;
    // Must turn false after change and true after the reset, so it has to ask about exactly what
    // change touches.
    std::function<bool()> fresh;
};

TEST(ProcessState, TheOneResetPutsBackEveryStateThatOutlivesAnEngine) {
    testing::FreshProcess fresh;
    const Outliving cases[] = {
        {"the random stream",
         [] {
             // Both the remembered seed and the generator's position are compared, as resetting
             // the seed number alone would leave the stream where the draw put it.
             Random::Seed(99);
             Random::Value();
         },
         [] { return Random::CurrentSeed() == 0 && Random::Shared().State() == RandomGenerator().State(); }},
        {"the ad network's settings",
         [] {
             LocalAdSettings slow;
             slow.latencySeconds = 9;
             // Only the latency differs from the defaults, and it alone is compared with a
             // default-made LocalAdSettings.
             LocalAdNetwork::Configure(slow);
         },
         [] { return LocalAdNetwork::settings().latencySeconds == LocalAdSettings().latencySeconds; }},
        {"an install hook", [] { OsBridge::SetInstalledHook([](std::string_view) { return true; }); },
         [] { return !OsBridge::IsAppInstalled("com.example.other"); }},
        {"the usage events", [] { Analytics::LogEvent("start", "from", "test"); },
         [] { return Analytics::Recent().empty(); }},
        {"the service settings",
         [] {
             ServiceConfig::SetShipped({{"packageId", "com.example.other"}});
             ServiceConfig::SetDataFolder("/nowhere");
         },
         [] {
             return ServiceConfig::DataFolder().empty() && ServiceConfig::PackageId() == testing::ShippedPackageId();
         }},
        {"an answer at the gate", [] { WorkerAnswers::Arrive(WorkerAnswers::NewRequest(), [] {}); },
         [] { return WorkerAnswers::waiting() == 0; }},
        {"work posted with no engine", [] { MainThreadQueue::Post([] {}); },
         [] { return MainThreadQueue::waiting() == 0; }},
        {"a screen size set with no engine", [] { Screen::Set(320, 240); },
         [] { return Screen::width() == 1280 && Screen::height() == 720; }},
    };
    for (const Outliving& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Without this check a row whose change had no effect would pass although the reset did
        // nothing for it.
        EXPECT_FALSE(c.fresh()) << "the change shows";
        ProcessState::ResetForTests();
        EXPECT_TRUE(c.fresh());
    }
}

}  // namespace
}  // namespace mirello
