#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {

// The real executable, headless, on one data folder kept from start to start.
class StartupRun : public ::testing::Test {
protected:
    testing::TempFolder dir{"startup-run"};

    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    // Runs the game with a script; false (and its stderr) when it does not end well.
    ::testing::AssertionResult Run(const std::string& flags, const std::string& script) {
        std::ofstream(Path("script.txt")) << script;
        std::string cmd = "'" + std::string(MIRELLO_EXE) + "' --headless --data-dir '" + Path("data") + "' --script '" +
                          Path("script.txt") + "' " + flags + " 2>'" + Path("stderr.txt") + "' >/dev/null";
        int raw = std::system(cmd.c_str());
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << testing::ReadBytes(dir.path() / "stderr.txt");
    }
    Json Dump(const std::string& name) const { return Json::parse(testing::ReadBytes(dir.path() / name)); }
    // The interstitial's steps in the analytics log, in order.
    std::vector<std::string> InterstitialSteps() const {
        std::vector<std::string> steps;
        std::istringstream lines(testing::ReadBytes(dir.path() / "data" / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            Json e = Json::parse(line, nullptr, false);
            if (e.is_object() && e.value("name", "") == "interstitial") steps.push_back(e.value("value", ""));
        }
        return steps;
    }
    static bool Has(const std::vector<std::string>& steps, const std::string& step) {
        for (const auto& s : steps)
            if (s == step) return true;
        return false;
    }
};

// A fresh data folder opens on the consent panel; accepting leads to the game a second later.
// The next start passes through the splash, with the local network's interstitial when it fills
// and straight on when it does not.
TEST_F(StartupRun, ConsentOnceThenTheSplashWithItsAdvert) {
    ASSERT_TRUE(Run("--run-for 2.5", "at 0.5 dump " + Path("panel.json") + "\nat 1 press AcceptButton\nat 1.95 dump " +
                                         Path("waiting.json") + "\nat 2.05 dump " + Path("game.json") + "\n"));
    Json panel = Dump("panel.json"), waiting = Dump("waiting.json"), game = Dump("game.json");
    EXPECT_EQ(panel["scene"], "Consent");
    EXPECT_EQ(panel["settings"]["Accepted"], 0);
    EXPECT_EQ(waiting["scene"], "Consent");
    EXPECT_EQ(waiting["settings"]["Accepted"], 1);
    EXPECT_EQ(game["scene"], "Game");

    ASSERT_TRUE(Run("--run-for 6 --ads fill",
                    "at 0.1 dump " + Path("splash.json") + "\nat 5.5 dump " + Path("after-advert.json") + "\n"));
    EXPECT_EQ(Dump("splash.json")["scene"], "Splash");
    EXPECT_EQ(Dump("after-advert.json")["scene"], "Game");
    const auto steps = InterstitialSteps();
    EXPECT_TRUE(Has(steps, "opening")) << "the splash showed the interstitial";
    EXPECT_TRUE(Has(steps, "closed"));

    ASSERT_TRUE(Run("--run-for 2 --ads no-fill",
                    "at 0.1 dump " + Path("splash2.json") + "\nat 1.5 dump " + Path("straight-on.json") + "\n"));
    EXPECT_EQ(Dump("splash2.json")["scene"], "Splash");
    EXPECT_EQ(Dump("straight-on.json")["scene"], "Game") << "the game follows the failed load, not the six seconds";
}

// A playtest opens the game at once, speaking the chosen language, and asks for no consent.
TEST_F(StartupRun, APlaytestOpensTheGameAtOnce) {
    ASSERT_TRUE(Run("--world 1 --level 2 --lang German --run-for 0.2", "at 0.05 dump " + Path("play.json") + "\n"));
    Json play = Dump("play.json");
    EXPECT_EQ(play["scene"], "Game");
    EXPECT_EQ(play["screen"], "levelStart");
    EXPECT_EQ(play["state"]["Localisation"]["CurrentLanguage"], "German");
    EXPECT_FALSE(play["settings"].contains("Accepted"));
}

}  // namespace
}  // namespace mirello
