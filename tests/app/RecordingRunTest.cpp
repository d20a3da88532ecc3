/*
 * Runs the game against a local HTTP server that answers late, records the run, replays the
 * recording and compares the two. The answer lines must be the same in both recordings, and the
 * two state dumps must be equal as text. A second test feeds malformed answer lines as scripts and
 * expects the run to end with status 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>
#include <thread>

#include "LocalHttpServer.hpp"
#include "app/RunHarness.hpp"

namespace mirello {
namespace {

class RecordingRun : public ::testing::ExeRun {
protected:
    // The answer lines of a recording, in order.
    static std::vector<std::string> Answers(const std::string& recording) {
        std::vector<std::string> lines;
        // Matched against the whole line, so a line with anything before the frame or after the
        // request number is left out.
        const std::regex answer(R"(at frame \d+ answer \d+)");
        std::istringstream in(recording);
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, answer)) lines.push_back(line);
        return lines;
    }
};

// Servers answer when they will; a recording notes the frame each answer was taken at, and its
// replay takes every answer at that same frame again, so the replay ends where the run ended.
TEST_F(RecordingRun, AReplayTakesTheServersAnswersAtTheRecordedFrames) {
    mirello::testing::LocalHttpServer server;
    server.server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // late by some frames, never the same
        res.set_content("<?xml version=\"1.0\"?><L></L>", "text/xml");
    });
    server.server.Post(".*",
                       [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    const std::string address = server.Url("/");
    ::setenv("MIRELLO_PROMO_SERVER", address.c_str(), 1);
    ::setenv("MIRELLO_ANALYTICS_SERVER", ("http://127.0.0.1:" + std::to_string(server.port())).c_str(), 1);

    const std::string game = "--menu --ads no-fill --seed 9 --run-for 60";
    auto r =
        Run(game + " --record '" + (dir / "rec.txt").string() + "' --dump-state '" + (dir / "run.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recording = Read(dir / "rec.txt");
    const auto answers = Answers(recording);
    // Two empty lists would compare equal below, so the first run must have taken at least one
    // answer for the test to prove anything.
    ASSERT_FALSE(answers.empty()) << recording.substr(0, 600);

    // The replay must not pick up what the first run stored, so it gets an empty data directory.
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    r = Run("--menu --ads no-fill --seed 9 --script '" + (dir / "rec.txt").string() + "' --record '" +
            (dir / "again.txt").string() + "' --dump-state '" + (dir / "replay.json").string() + "'");
    ::unsetenv("MIRELLO_PROMO_SERVER");
    ::unsetenv("MIRELLO_ANALYTICS_SERVER");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Answers(Read(dir / "again.txt")), answers) << "each answer at its recorded frame";
    // Compared inside EXPECT_TRUE, so a mismatch prints the message and not both dumps.
    EXPECT_TRUE(Read(dir / "run.json") == Read(dir / "replay.json")) << "the replay ends as the run did";
}

TEST_F(RecordingRun, AnAnswerLineNamesItsFrameAndRequest) {
    // In turn: the word frame missing, no request number, a zero, a number that is none, and one
    // number too many.
    for (const char* bad : {"at 1 answer 3\n", "at frame 4 answer\n", "at frame 4 answer 0\n", "at frame 4 answer x\n",
                            "at frame 4 answer 3 4\n"}) {
        SCOPED_TRACE(bad);
        auto r = Run("--run-for 1 --script '" + Write("bad.txt", bad).string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("answer <request number>"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace mirello
