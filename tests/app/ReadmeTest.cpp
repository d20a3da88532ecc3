#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "TestFiles.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

std::string Source(const std::string& file) { return testing::ReadBytes(fs::path(MIRELLO_SOURCE_DIR) / file); }

// The text of a README section: from its heading to the next one.
std::string Section(const std::string& readme, const std::string& heading) {
    const size_t start = readme.find("\n## " + heading + "\n");
    if (start == std::string::npos) return {};
    const size_t end = readme.find("\n## ", start + 1);
    return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The `ctest -R '...'` pattern on the first line of `text` that mentions the ThreadSanitizer build.
std::string TsanPattern(const std::string& text) {
    static const std::regex pattern("ctest -R '([^']+)'");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.find("build-tsan") != std::string::npos && std::regex_search(line, m, pattern)) return m[1];
    }
    return {};
}

// The README tells how to run what CI runs; these keep its lists in step with the scripts.
TEST(ReadmeFacts, TheThreadSanitizerTestsAreTheOnesCiRuns) {
    const std::string ci = TsanPattern(Source(".ci/run"));
    ASSERT_FALSE(ci.empty()) << ".ci/run runs a ctest -R pattern in build-tsan";
    EXPECT_EQ(TsanPattern(Source("README.md")), ci);
}

// scripts/fuzz.sh runs every fuzz_<name> target that fuzz/CMakeLists.txt builds.
TEST(ReadmeFacts, TheFuzzTargetsAreTheOnesFuzzShRuns) {
    const std::string script = Source("scripts/fuzz.sh");
    ASSERT_NE(script.find("$build_dir\"/fuzz/fuzz_*"), std::string::npos) << "fuzz.sh finds its targets another way";
    std::set<std::string> built, listed;
    const std::string cmake = Source("fuzz/CMakeLists.txt");
    static const std::regex target("\\nmirello_fuzzer\\((\\w+) ");
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), target), end; it != end; ++it) built.insert((*it)[1]);
    ASSERT_FALSE(built.empty());

    const std::string fuzzing = Section(Source("README.md"), "Fuzzing");
    static const std::regex bullet("\\n- `(\\w+)`:");
    for (std::sregex_iterator it(fuzzing.begin(), fuzzing.end(), bullet), end; it != end; ++it) listed.insert((*it)[1]);
    EXPECT_EQ(listed, built);
}

}  // namespace
}  // namespace mirello
