#include "platform/core/WorkerAnswers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.hpp"
#include "LocalHttpServer.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/services/RemoteConfig.hpp"

namespace mirello {
namespace {

using namespace std::chrono_literals;

// Frames of a real engine against a real web client and a local server; a frame number is what the
// answers are checked by, never a time.
class WorkerAnswersTest : public testing::EngineTest {
protected:
    testing::LocalHttpServer local;
    WebClient client;
    std::atomic<int> heldCalls{0};

    WorkerAnswersTest() {
        WorkerAnswers::ResetForTests();
        local.server.Get(
            "/quick", [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
        local.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            ++heldCalls;
            local.Hold();
            res.set_content("held", "text/plain");
        });
        local.Start();
    }
    ~WorkerAnswersTest() override {
        local.Release();
        RemoteConfig::ConfigureShared({});
        WorkerAnswers::ResetForTests();
    }

    // Waits without stepping a frame until the worker has handed every answer in.
    bool AllAnswersCome() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (client.active() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

// The configuration service with no server to ask fails its fetch in the frame that asks, however
// long its worker takes (a busy machine): the next frame starts only once it is done.
TEST_F(WorkerAnswersTest, ALocalServiceFinishesInTheFrameThatAsksHoweverSlowItsWorker) {
    struct Case {
        std::string address;
        std::string error;
    };
    const std::vector<Case> cases = {{"", "no address configured"}, {"ftp://127.0.0.1/c", "not http or https"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RemoteConfig::ConfigureShared({c.address, {}, 5, 64u << 10});
        RemoteConfig& service = RemoteConfig::Shared();
        Frames(1);
        std::atomic<int> outcome{-1};
        service.CheckAndFixDependencies([&](int) {
            // As a starved worker would be.
            std::this_thread::sleep_for(60ms);
            service.Fetch([&](RemoteConfig::TaskOutcome o) { outcome = static_cast<int>(o); });
        });
        Frames(1);
        EXPECT_EQ(outcome.load(), static_cast<int>(RemoteConfig::TaskOutcome::Faulted));
        EXPECT_NE(service.Info().error.find(c.error), std::string::npos) << service.Info().error;
    }
}

// Two answers that come in the other order are taken in the order they were asked.
TEST_F(WorkerAnswersTest, AnswersAreTakenInTheOrderAskedNotTheOrderTheyCome) {
    std::vector<std::string> order;
    WebHandle first = client.Get(local.Url("/held"), [&](const WebResponse& r) { order.push_back(r.body); });
    WebHandle second = client.Get(local.Url("/quick"), [&](const WebResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(local.WaitHeld(1));
    // The quick answer has come while the first is still held at the server.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client.active() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(client.active(), 1u);
    local.Release();
    ASSERT_TRUE(AllAnswersCome());
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"held", "quick"}));
}

// The log tells which frame took each answer; fed back, those frames take the answers again,
// whether the answer now comes sooner (it waits) or later (the frame waits for it).
TEST_F(WorkerAnswersTest, AReplayTakesEachAnswerAtTheFrameTheRecordingTookIt) {
    std::vector<WorkerAnswers::Taken> heard;
    WorkerAnswers::OnTaken([&](const WorkerAnswers::Taken& t) { heard.push_back(t); });
    uint64_t answeredAt = 0;
    WebHandle recorded = client.Get(local.Url("/quick"), [&](const WebResponse&) { answeredAt = frame(); });
    const uint64_t number = WorkerAnswers::LastRequest();
    ASSERT_TRUE(FramesUntil([&] { return answeredAt != 0; }));
    ASSERT_EQ(WorkerAnswers::TakenLog(), (std::vector<WorkerAnswers::Taken>{{number, answeredAt}}));
    EXPECT_EQ(heard, WorkerAnswers::TakenLog());

    struct Case {
        const char* name;
        std::string path;
        int framesLater;  // the recorded frame, counted from the frame that asks
    };
    const std::vector<Case> cases = {{"the answer comes sooner", "/quick", 6}, {"the answer comes later", "/held", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answeredAt = 0;
        WebHandle request = client.Get(local.Url(c.path), [&](const WebResponse&) { answeredAt = frame(); });
        const uint64_t planned = frame() + c.framesLater;
        WorkerAnswers::Replay({{WorkerAnswers::LastRequest(), planned}});
        if (c.path == "/held") {
            ASSERT_TRUE(local.WaitHeld(1));
            Frames(c.framesLater - 1);
            EXPECT_EQ(answeredAt, 0u);
            // The server answers well after the frame is due to start; the frame waits for it.
            std::thread late([this] {
                std::this_thread::sleep_for(100ms);
                local.Release();
            });
            Frames(1);
            late.join();
        } else {
            ASSERT_TRUE(AllAnswersCome());
            Frames(c.framesLater);
        }
        EXPECT_EQ(answeredAt, planned);
        EXPECT_EQ(WorkerAnswers::TakenLog().back(), (WorkerAnswers::Taken{WorkerAnswers::LastRequest(), planned}));
    }
}

// A replay that expects an answer the run will never take does not hold the frames up: the request
// was cancelled, or this run never made it.
TEST_F(WorkerAnswersTest, AnAnswerAReplayExpectsThatCannotComeHoldsNoFrameUp) {
    struct Case {
        const char* name;
        bool made;
        const char* warning;  // empty: none
    };
    const std::vector<Case> cases = {{"cancelled", true, ""}, {"never made", false, "was not made by frame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        bool called = false;
        WebHandle request;
        if (c.made) {
            request = client.Get(local.Url("/held"), [&](const WebResponse&) { called = true; });
            ASSERT_TRUE(local.WaitHeld(1));
            request.Cancel();
        }
        WorkerAnswers::Replay({{WorkerAnswers::LastRequest() + (c.made ? 0 : 1), frame() + 1}});
        Frames(3);
        EXPECT_FALSE(called);
        EXPECT_TRUE(WorkerAnswers::TakenLog().empty());
        bool warned = false;
        for (const auto& line : log.lines()) warned = warned || line.text.find("replay: request") != std::string::npos;
        EXPECT_EQ(warned, *c.warning != 0);
    }
}

}  // namespace
}  // namespace mirello
