#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "TestFiles.hpp"

namespace mirello {
namespace fs = std::filesystem;

// A crash of a real run leaves a report with a backtrace and the log's last lines, and says where.
TEST(CrashReports, AFatalSignalWritesABacktraceAndTheLastLogLines) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build leaves fatal signals to the sanitizer's own report";
#endif
    testing::TempFolder temp("cmdline");
    const fs::path err = temp.path() / "stderr.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", temp.path().c_str(), 1);
        std::freopen(err.c_str(), "w", stderr);
        // An unknown script target logs a warning the report must carry. A headless run goes as fast
        // as it can: a long run is still going when the signal comes.
        std::ofstream(temp.path() / "s.txt") << "at 0.1 press NoSuchButton\n";
        const std::string script = (temp.path() / "s.txt").string(), data = (temp.path() / "data").string();
        ::execl(MIRELLO_EXE, MIRELLO_EXE, "--headless", "--run-for", "1000000", "--script", script.c_str(),
                "--data-dir", data.c_str(), "--verbose", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Crashes once the run is under way (its warning has gone to stderr).
    for (int i = 0; i < 400 && testing::ReadBytes(err).find("NoSuchButton") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::kill(pid, SIGSEGV);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(temp.path() / "mirello"))
        if (entry.path().filename().string().rfind("crash-", 0) == 0) reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u) << testing::ReadBytes(err);
    const std::string report = testing::ReadBytes(reports[0]);
    EXPECT_NE(report.find("signal 11"), std::string::npos) << report;
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("NoSuchButton"), std::string::npos) << report;
    EXPECT_NE(testing::ReadBytes(err).find(reports[0].string()), std::string::npos) << "stderr names the report";
}

}  // namespace mirello
