/*
 * Tests the log's two kinds of receiver: LogCapture, which collects lines in memory while it
 * exists, and LogFile, which writes a run's lines to disk between Open and Close. The capture
 * tests cover levels, detaching and several threads writing at once. The file tests cover the
 * shifting of earlier runs' files and the size bound. Tests that turn the console off turn it on
 * again at their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/LogFile.hpp"

namespace mirello {
namespace fs = std::filesystem;

TEST(Log, CaptureSeesEveryLevelAndDetachesWhenDone) {
    Log::SetConsoleEnabled(false);
    {
        LogCapture capture;
        Log::Debug("quiet line");
        Log::Warning("odd line");
        Log::Error("AudioManageris nothing");
        EXPECT_TRUE(capture.Contains("quiet", LogLevel::Debug));
        EXPECT_TRUE(capture.Contains("odd", LogLevel::Warning));
        EXPECT_FALSE(capture.Contains("odd", LogLevel::Error));
        EXPECT_EQ(capture.lines().size(), 3u);
    }
    // Starts empty and holds just the line logged after it, not the three from the capture before.
    LogCapture later;
    Log::Error("after");
    EXPECT_EQ(later.lines().size(), 1u);
    Log::SetConsoleEnabled(true);
}

TEST(Log, WorkersLogWholeLinesWhileSinksComeAndGo) {
    Log::SetConsoleEnabled(false);
    constexpr int kThreads = 4, kEach = 300;
    // Attached before the first worker starts and kept until all have joined, so it must hold all
    // 4 * 300 = 1200 lines.
    LogCapture all;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                Log::Warning("worker " + std::to_string(t) + " line " + std::to_string(i) + " end");
        });
    // Captures attach and detach on this thread while the workers write: a detached capture is
    // never called again, even by a line that was on its way.
    std::thread churn([&] {
        while (!stop) {
            auto brief = std::make_unique<LogCapture>();
            brief.reset();
        }
    });
    // The workers are joined before stop is set, so captures keep coming and going for as long as
    // lines are written.
    for (auto& w : workers) w.join();
    stop = true;
    churn.join();

    const auto lines = all.lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (auto& line : lines) {
        int t = -1, i = -1;
        char tail[8] = {};
        // A line cut short or mixed with another does not give all three fields in this form. The
        // width of 3 keeps the last one inside tail.
        ASSERT_EQ(std::sscanf(line.text.c_str(), "worker %d line %d %3s", &t, &i, tail), 3) << line.text;
        ASSERT_EQ(std::string(tail), "end");
        // Must stop the test on a bad number, because t is the index into next just below.
        ASSERT_TRUE(t >= 0 && t < kThreads);
        // Each worker's lines arrive in the order it wrote them.
        EXPECT_EQ(i, next[t]++);
    }
    Log::SetConsoleEnabled(true);
}

// If kKept were 3, five runs would be made: the current file holds run 5, the files .1 to .3 hold
// runs 4 to 2, run 1 is gone, and .4 must not exist.
TEST(LogFiles, EachRunStartsAFileTheEarlierOnesShiftAndTheOldestGo) {
    testing::TempFolder temp("cmdline");
    for (int run = 1; run <= LogFile::kKept + 2; ++run) {
        ASSERT_TRUE(LogFile::Open(temp.path(), LogLevel::Warning));
        Log::Debug("a debug line below the level");
        Log::Warning("run " + std::to_string(run));
        LogFile::Close();
    }
    const int last = LogFile::kKept + 2;
    EXPECT_NE(testing::ReadBytes(temp.path() / LogFile::kName).find("[warning] run " + std::to_string(last)),
              std::string::npos);
    for (int i = 1; i <= LogFile::kKept; ++i)
        EXPECT_NE(testing::ReadBytes(temp.path() / (std::string(LogFile::kName) + "." + std::to_string(i)))
                      .find("run " + std::to_string(last - i)),
                  std::string::npos)
            << i;
    EXPECT_FALSE(fs::exists(temp.path() / (std::string(LogFile::kName) + "." + std::to_string(LogFile::kKept + 1))));
    EXPECT_EQ(testing::ReadBytes(temp.path() / LogFile::kName).find("debug line"), std::string::npos);
}

TEST(LogFiles, ARunWritesAtMostItsBound) {
    testing::TempFolder temp("cmdline");
    ASSERT_TRUE(LogFile::Open(temp.path(), LogLevel::Debug));
    const std::string line(1000, 'x');
    // The x's alone exceed the bound by roughly 100,000 bytes, whatever each line's prefix adds.
    for (size_t i = 0; i < LogFile::kMaxBytes / 1000 + 100; ++i) Log::Debug(line);
    LogFile::Close();
    const auto size = fs::file_size(temp.path() / LogFile::kName);
    // The allowance of 200 bytes leaves room for the closing notice but is less than one 1000-byte
    // line, so a whole line written past the bound would fail here.
    EXPECT_LT(size, LogFile::kMaxBytes + 200);
    EXPECT_NE(testing::ReadBytes(temp.path() / LogFile::kName).find("the log of this run is full"), std::string::npos);
}

}  // namespace mirello
