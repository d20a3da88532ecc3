/*
 * Runs the usage reporter component against HTTP servers started inside the test and checks what
 * reaches them. A test names its server in an environment variable, creates the reporter or loads
 * a scene that builds it, then steps frames until the log or the reporter's routine shows that the
 * report has ended. The handlers record each request in a shared structure, which the test body
 * reads at the end under the same lock.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.hpp"
#include "game/GameHarness.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/OsBridge.hpp"
#include "scenes/Social.hpp"
#include "services/ShippedSettings.hpp"
#include "services/social/OrvaneAnalytics.hpp"

namespace mirello {

namespace {
// What the analytics server was sent, guarded for the server's threads.
struct Received {
    // Held by a handler while it adds a request and by the test body while it reads the lists.
    std::mutex mutex;
    std::vector<std::map<std::string, std::string>> forms;
    std::vector<std::string> contentTypes;
};

class UsageReport : public testing::GameTest {
protected:
    // The variable belongs to the whole process, so leaving it set would point later tests at a
    // server that has gone.
    void TearDown() override {
        ::unsetenv("MIRELLO_ANALYTICS_SERVER");
        GameTest::TearDown();
    }
    void UseServer(const std::string& url) { ::setenv("MIRELLO_ANALYTICS_SERVER", url.c_str(), 1); }
    OrvaneAnalytics* StartReporter() { return GameObject::Create("Orvane Analytics")->AddComponent<OrvaneAnalytics>(); }
};
}  // namespace

// One form POST with the package id and this device's id, then "Push Done"; the frame rate is 60.
TEST_F(UsageReport, PostsThePackageAndTheDeviceIdOnce) {
    // Declared before the server and so destroyed after it: the handler writes to it by reference.
    Received received;
    testing::LocalHttpServer server;
    server.server.Post("/Analytics/user", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(received.mutex);
        std::map<std::string, std::string> form;
        for (auto& [name, value] : req.params) form[name] = value;
        received.forms.push_back(form);
        received.contentTypes.push_back(req.get_header_value("Content-Type"));
        res.set_content("ok", "text/plain");
    });
    server.Start();
    UseServer(server.Url("/"));  // a trailing slash is not doubled
    ServiceConfig::SetShipped(testing::ShippedServiceSettings());
    const std::string id = testing::ShippedPackageId();
    // The helper returns an empty id when the settings cannot be parsed or lack one, and an empty
    // field in the form would then match it.
    ASSERT_FALSE(id.empty());
    // Starts away from 60, so the 60 checked below has to be set after this line.
    Application::SetTargetFrameRate(30);
    LogCapture log;
    OrvaneAnalytics* reporter = StartReporter();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Push Done"); }));
    EXPECT_EQ(Application::targetFrameRate(), 60);
    Frames(30);
    EXPECT_FALSE(reporter->IsRoutineRunning("PushInformation"));

    std::lock_guard lock(received.mutex);
    ASSERT_EQ(received.forms.size(), 1u);
    const std::string device = OsBridge::DeviceId();
    // Compares the whole form, so an extra field fails as well as a wrong value.
    EXPECT_EQ(received.forms[0], (std::map<std::string, std::string>{{"package", id}, {"DeviceID", device}}));
    EXPECT_EQ(received.contentTypes[0], "application/x-www-form-urlencoded");
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string raw;
        if (in >> raw) {
            EXPECT_NE(device, raw) << "the machine's own id went out";
        }
    }
}

// No server (a port nobody listens on) and a server that fails: silent, no retry, and the frame
// rate is still set.
TEST_F(UsageReport, FailsSilentlyWithoutAServerWhileTheFrameRateIsStillSet) {
    // Taken from a server that is gone by the end of the block, which leaves a port number with no
    // listener.
    int closedPort = 0;
    {
        testing::LocalHttpServer gone;
        gone.Start();
        closedPort = gone.port();
    }
    Received received;
    testing::LocalHttpServer failing;
    failing.server.Post("/Analytics/user", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(received.mutex);
        received.forms.emplace_back();
        res.status = 500;
    });
    failing.Start();

    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort), failing.Url("")}) {
        UseServer(url);
        Application::SetTargetFrameRate(30);
        LogCapture log;
        OrvaneAnalytics* reporter = StartReporter();
        Frames(1);
        EXPECT_EQ(Application::targetFrameRate(), 60) << url;
        // A failed report logs nothing to wait for, so the end of the routine marks the end of the
        // attempt.
        ASSERT_TRUE(FramesUntil([&] { return !reporter->IsRoutineRunning("PushInformation"); })) << url;
        Frames(60);
        // The message after the check is built only when it fails, so front() is not called on an
        // empty log.
        EXPECT_TRUE(log.lines().empty()) << url << ": " << log.lines().front().text;
        Destroy(reporter->gameObject());
        Frames(1);
    }
    std::lock_guard lock(received.mutex);
    // The closed port adds nothing and the failing server adds one form, so the total is 1; a
    // retry there would make it 2.
    EXPECT_EQ(received.forms.size(), 1u) << "the failed report is not sent again";
}

// The scene is loaded again for every level: the reporter made by the first load outlives the
// later ones, so a run sends one report.
TEST_F(UsageReport, OneReportARunThroughSceneLoads) {
    Received received;
    testing::LocalHttpServer server;
    server.server.Post("/Analytics/user", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(received.mutex);
        received.forms.emplace_back();
        res.set_content("ok", "text/plain");
    });
    server.Start();
    UseServer(server.Url(""));
    LogCapture log;
    engine.RegisterScene("Game", [] { BuildSocial(); });
    engine.LoadSceneNow("Game");
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Push Done"); }));
    for (int load = 0; load < 3; ++load) {
        engine.LoadScene("Game");
        Frames(30);
    }
    // Time for a second report to arrive, were one sent.
    for (int i = 0; i < 100; ++i) {
        // Frames advance game time, but the server answers in real time: 100 sleeps of 2 ms give
        // it at least 200 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    // Four loads in all, one before the loop and three in it, leave a single reporter.
    EXPECT_EQ(FindObjectsOfType<OrvaneAnalytics>().size(), 1u);
    std::lock_guard lock(received.mutex);
    EXPECT_EQ(received.forms.size(), 1u);
}

}  // namespace mirello
