#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

// One scripted journey of a player: a start with the consent given, the splash and its advert, the
// world choice, a level, its menu. Dumps along the way, the first ones in the first frames, where
// the services' answers land.
const char* const kJourney = R"(at 0.0167 dump OUT/01-frame1.json
at 0.034 dump OUT/02-frame2.json
at 0.05 dump OUT/03-frame3.json
at 0.5 dump OUT/04-splash.json
at 1.2 dump OUT/05-advert.json
at 2.5 dump OUT/06-worlds.json
at 3 key down Return
at 3.1 key up Return
at 6 dump OUT/07-levels.json
at 6.5 key down Return
at 6.6 key up Return
at 9 dump OUT/08-level.json
at 10 key down Up
at 11 key up Up
at 11 key down Space
at 11.1 key up Space
at 12 key down Escape
at 12.1 key up Escape
at 13 dump OUT/09-menu.json
at 13.5 key down Down
at 13.6 key up Down
at 14 key down Return
at 14.1 key up Return
at 16 dump OUT/10-after.json
)";

class RepeatRuns : public ::testing::Test {
protected:
    testing::TempFolder dir{"repeat-runs"};

    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    // The real executable, headless; the promotion server is absent, as in a run without network.
    std::string Command(const std::string& data, const std::string& flags) const {
        return "MIRELLO_PROMO_SERVER=none '" + std::string(MIRELLO_EXE) + "' --headless --seed 11 --data-dir '" + data +
               "' " + flags + " >/dev/null 2>&1";
    }
    // The files a run wrote, by name, in order.
    std::vector<std::pair<std::string, std::string>> Outputs(int run) const {
        std::vector<std::pair<std::string, std::string>> out;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(Path("out" + std::to_string(run)))) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) out.emplace_back(f.filename().string(), testing::ReadBytes(f));
        return out;
    }
};

// The same run, twelve times: six at once (a busy machine) and six one after another. Every dump
// is the same, byte for byte.
TEST_F(RepeatRuns, TheSameJourneyGivesTheSameDumpsByteForByte) {
    constexpr int kRuns = 12;
    // A data folder with the consent given, copied for every run.
    std::ofstream(Path("accept.txt")) << "at 1 press AcceptButton\n";
    ASSERT_EQ(std::system(Command(Path("given"), "--run-for 2.2 --script '" + Path("accept.txt") + "'").c_str()), 0);
    std::string together, after;
    for (int run = 1; run <= kRuns; ++run) {
        const std::string out = Path("out" + std::to_string(run)), data = Path("data" + std::to_string(run));
        fs::create_directories(out);
        fs::copy(Path("given"), data, fs::copy_options::recursive);
        std::string script = kJourney;
        for (size_t at = script.find("OUT"); at != std::string::npos; at = script.find("OUT", at))
            script.replace(at, 3, out);
        std::ofstream(Path("journey" + std::to_string(run) + ".txt")) << script;
        const std::string one =
            Command(data, "--run-for 17 --script '" + Path("journey" + std::to_string(run) + ".txt") +
                              "' --dump-state '" + out + "/11-end.json'");
        (run <= kRuns / 2 ? together : after) += one + (run <= kRuns / 2 ? " &\n" : "\n");
    }
    ASSERT_EQ(std::system(("set -e\n" + together + "wait\n" + after).c_str()), 0);

    const auto first = Outputs(1);
    ASSERT_EQ(first.size(), 11u);
    for (int run = 2; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto outputs = Outputs(run);
        ASSERT_EQ(outputs.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(outputs[i].first, first[i].first);
            EXPECT_TRUE(outputs[i].second == first[i].second) << first[i].first << " differs";
        }
    }
}

}  // namespace
}  // namespace mirello
