/*
 * Starts the game executable through the shell and hands its exit code and stderr text to a test.
 * Scripts stored with Write are named in the arguments of Run, and LinesWith counts matching lines
 * in the returned text. The data folder lasts for the whole test, so a second Run finds what the
 * first left there.
 */
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing {

// Runs of the real executable, headless, in a folder of the test's own that holds its data folder
// ("data"), its scripts and its outputs.
class ExeRun : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string err;
    };

    std::filesystem::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests in parallel processes out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("mirello-exe-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The shell reads args as they stand, so callers quote their own paths.
    Result Run(const std::string& args) {
        const auto err = dir / "stderr.txt";
        const std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                                "' " + args + " 2>'" + err.string() + "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        // A shell ended by a signal gives -1; an exit with 3 gives 3.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(err)};
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes with this statement, so the text is written before a run
        // reads it.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    static int LinesWith(const std::string& text, const std::string& part) {
        std::istringstream in(text);
        int n = 0;
        // Counts lines, not occurrences: "a a" holds "a" twice but adds 1.
        for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace testing
