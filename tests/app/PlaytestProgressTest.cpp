#include <map>
#include <string>

#include "RunHarness.hpp"
#include "platform/core/Json.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace mirello {
namespace {
class PlaytestProgress : public testing::ExeRun {};

// Clears the running level: its last enemy falls.
std::string WinAt(double t) { return "at " + std::to_string(t) + " set GameLevelProgress.aiCount 0\n"; }

// The game is lost with SCORE: the tank turns right at its start, to the wall beside the base, and
// shoots through it into the base.
std::string LoseWith(int score) {
    std::string s = "at 2.5 set GameLevelProgress.score " + std::to_string(score) + "\nat 2.5 key down Right\n";
    for (int i = 0; i < 20; ++i) {
        s += "at " + std::to_string(3 + 0.4 * i) + " key down Space\n";
        s += "at " + std::to_string(3.1 + 0.4 * i) + " key up Space\n";
    }
    return s;
}
}  // namespace

// A playtest (--world, --level) skips the start menu, which brings in the stored record and the
// count of won levels: the game it starts counts on from them all the same.
TEST_F(PlaytestProgress, CountsOnFromTheStoredProgress) {
    std::map<std::string, int> sevenWon{{"PassedLevelsInt", 7}};
    for (int level = 1; level <= 7; ++level) sevenWon[std::to_string(level) + "1"] = 1;
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
        int world, level;
        std::string script;
        double runFor;
        std::map<std::string, int> expected;  // stored keys after the run
    } cases[] = {
        {"two new levels add to seven",
         sevenWon,
         1,
         20,
         WinAt(3) + WinAt(16),
         26,
         {{"PassedLevelsInt", 9}, {"201", 1}, {"211", 1}, {"71", 1}}},
        {"a level won before adds nothing",
         {{"PassedLevelsInt", 1}, {"13", 1}},
         3,
         1,
         WinAt(3),
         9,
         {{"PassedLevelsInt", 1}, {"13", 1}}},
        {"a score under the stored record is no record",
         {{"HiScore", 50000}},
         1,
         1,
         LoseWith(25000),
         22,
         {{"HiScore", 50000}}},
        {"a score over it is the new record", {{"HiScore", 50000}}, 1, 1, LoseWith(60000), 22, {{"HiScore", 60000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(dir / "data" / SettingsStore::kFileName));
            for (const auto& [key, value] : c.stored) store.SetInt(key, value);
        }
        const auto script = Write("s.txt", c.script);
        const auto out = dir / "out.json";
        auto r =
            Run("--seed 3 --world " + std::to_string(c.world) + " --level " + std::to_string(c.level) + " --run-for " +
                std::to_string(c.runFor) + " --script '" + script.string() + "' --dump-state '" + out.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json dump = Json::parse(Read(out));
        for (const auto& [key, value] : c.expected) EXPECT_EQ(dump["settings"][key], value) << key;
        EXPECT_EQ(dump["state"]["InitializeMenu"]["fstLogged"], true) << "once a run, however it starts";
    }
}

}  // namespace mirello
