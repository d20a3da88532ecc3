#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "TestFiles.hpp"
#include "app/CommandLine.hpp"
#include "platform/core/LogFile.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// What the executable printed on stdout, and its exit status.
std::pair<int, std::string> RunGame(const std::string& args) {
    const fs::path out = fs::temp_directory_path() / ("mirello-cl-" + std::to_string(::getpid()) + ".txt");
    const int raw = std::system(("'" MIRELLO_EXE "' " + args + " >'" + out.string() + "' 2>&1").c_str());
    std::string text = testing::ReadBytes(out);
    fs::remove(out);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

}  // namespace

// The README's flag table, the help and the parser speak of the same flags.
TEST(CommandLineHelp, TheReadmeAndTheHelpListEveryFlagOfTheTable) {
    const std::string readme = testing::ReadBytes(fs::path(MIRELLO_SOURCE_DIR) / "README.md");
    const auto start = readme.find("| flag | meaning |");
    ASSERT_NE(start, std::string::npos);
    std::set<std::string> documented;
    std::istringstream rows(readme.substr(start));
    std::string row;
    const std::regex flag("(--[a-z][a-z-]*)");
    while (std::getline(rows, row) && row.rfind("|", 0) == 0) {
        const std::string first = row.substr(0, row.find('|', 1));
        for (std::sregex_iterator it(first.begin(), first.end(), flag), end; it != end; ++it)
            documented.insert((*it)[1]);
    }
    const auto names = FlagNames();
    EXPECT_EQ(documented, std::set<std::string>(names.begin(), names.end()));

    const auto [status, help] = RunGame("--help");
    EXPECT_EQ(status, 0);
    for (const auto& name : names) EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name << "\n" << help;
}

TEST(CommandLineHelp, VersionAndARefusedLanguageSayWhatThereIs) {
    const auto [status, version] = RunGame("--version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version.rfind("Mirello " MIRELLO_VERSION "\n", 0), 0u) << version;
    for (const char* library : {"\nSDL ", "\nSDL_mixer ", "\nSQLite ", "\nlibcurl "})
        EXPECT_NE(version.find(library), std::string::npos) << library;

    const char* args[] = {"mirello", "--lang", "Klingon"};
    const auto refused = ParseCommandLine(3, args);
    ASSERT_FALSE(refused.ok);
    for (const char* name : {"English", "Russian", "ChineseTraditional", "Belarusian"})
        EXPECT_NE(refused.error.find(name), std::string::npos) << refused.error;
}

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
    for (size_t i = 0; i < LogFile::kMaxBytes / 1000 + 100; ++i) Log::Debug(line);
    LogFile::Close();
    const auto size = fs::file_size(temp.path() / LogFile::kName);
    EXPECT_LT(size, LogFile::kMaxBytes + 200);
    EXPECT_NE(testing::ReadBytes(temp.path() / LogFile::kName).find("the log of this run is full"), std::string::npos);
}

}  // namespace mirello
