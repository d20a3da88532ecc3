#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {

// The real executable, headless, with the local ad network filling every load. A headless run
// closes a full-screen advert by itself a second after it opened (the shipped setting).
class AdvertHoldRun : public ::testing::Test {
protected:
    testing::TempFolder dir{"advert-hold"};

    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    ::testing::AssertionResult Run(const std::string& flags, const std::string& script) {
        std::ofstream(Path("script.txt")) << script;
        const std::string cmd = "'" + std::string(MIRELLO_EXE) + "' --headless --ads fill --data-dir '" + Path("data") +
                                "' --script '" + Path("script.txt") + "' " + flags + " 2>'" + Path("stderr.txt") +
                                "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << testing::ReadBytes(dir.path() / "stderr.txt");
    }
    Json Dump(const std::string& name) const { return Json::parse(testing::ReadBytes(dir.path() / name)); }
    std::string DumpAt(double t, const std::string& name) const {
        return "at " + std::to_string(t) + " dump " + Path(name) + "\n";
    }
    static std::string Key(double t, const std::string& key, double hold = 0.05) {
        return "at " + std::to_string(t) + " key down " + key + "\nat " + std::to_string(t + hold) + " key up " + key +
               "\n";
    }
    // How often the analytics log has the interstitial at this step.
    int InterstitialSteps(const std::string& step) const {
        int n = 0;
        std::istringstream lines(testing::ReadBytes(dir.path() / "data" / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            const Json e = Json::parse(line, nullptr, false);
            n += e.is_object() && e.value("name", "") == "interstitial" && e.value("value", "") == step;
        }
        return n;
    }
    // Every sound that plays stands still under the advert.
    static void ExpectEverySoundHeld(const Json& dump, bool held) {
        EXPECT_EQ(dump["audio"]["listener"]["hold"], held);
        for (const Json& s : dump["audio"]["sources"])
            if (s["playing"].get<bool>()) {
                EXPECT_EQ(s["held"], held) << s["object"];
            }
    }
};

// P pauses and asks for the interstitial. Under it the arrow keys, the fire key, a second P, the
// gamepad's Start and a script's press of the pause button reach nothing; once it closes the game is still paused, with
// no second advert, and the keys drive the tank again after the player's own P.
TEST_F(AdvertHoldRun, UnderThePausesAdvertTheKeysReachOnlyTheAdvert) {
    // The level plays from 2 s; its pause takes presses a second later.
    const std::string script = DumpAt(3.5, "before.json") + Key(3.6, "P") + "at 3.75 key down Up\n" +
                               "at 3.75 key down Space\n" + Key(3.8, "P") + Key(3.85, "GamepadStart") +
                               "at 3.9 press PauseButton\n" + DumpAt(4.0, "under1.json") + DumpAt(4.4, "under2.json") +
                               "at 4.45 key up Up\nat 4.45 key up Space\n" + DumpAt(5.0, "closed.json") +
                               Key(5.5, "P") + "at 5.6 key down Up\n" + DumpAt(6.5, "moved.json");
    ASSERT_TRUE(Run("--world 1 --level 1 --run-for 6.6", script));
    const Json before = Dump("before.json"), under1 = Dump("under1.json"), under2 = Dump("under2.json"),
               closed = Dump("closed.json"), moved = Dump("moved.json");
    const Json& tank = before["state"]["PlayerController"];
    for (const Json* d : {&under1, &under2, &closed}) {
        EXPECT_EQ((*d)["state"]["MenuNavigate"]["paused"], true) << "nothing unpaused the game";
        EXPECT_EQ((*d)["state"]["PlayerController"]["playerX"], tank["playerX"]);
        EXPECT_EQ((*d)["state"]["PlayerController"]["playerY"], tank["playerY"]) << "Up did not drive the tank";
        EXPECT_EQ((*d)["state"]["BulletController"], before["state"]["BulletController"]) << "no shot";
    }
    ExpectEverySoundHeld(under1, true);
    EXPECT_EQ(closed["audio"]["listener"]["hold"], false);
    EXPECT_EQ(closed["audio"]["listener"]["pause"], true) << "the game's own pause is left as it was";
    EXPECT_EQ(InterstitialSteps("opening"), 1) << "closing the advert asks for no other";
    EXPECT_EQ(moved["state"]["MenuNavigate"]["paused"], false);
    EXPECT_GT(moved["state"]["PlayerController"]["playerY"].get<int>(), tank["playerY"].get<int>())
        << "after the advert the keys drive the tank";
}

// A cartridge picked on the world choice asks for an interstitial while the game runs unpaused:
// the game's clocks, its routines and the load of the level choice wait for the advert, and go
// on from there when it closes.
TEST_F(AdvertHoldRun, UnderAnAdvertTheGamesClocksAndItsSceneLoadStand) {
    const std::string script =
        Key(1.2, "Return") + DumpAt(1.4, "under1.json") + DumpAt(2.0, "under2.json") + DumpAt(3.5, "after.json");
    ASSERT_TRUE(Run("--menu --run-for 3.6", script));
    const Json under1 = Dump("under1.json"), under2 = Dump("under2.json"), after = Dump("after.json");
    EXPECT_EQ(InterstitialSteps("opening"), 1);
    EXPECT_EQ(under1["time"]["timeScale"], 1.0) << "no pause of the game's own";
    EXPECT_GT(under2["time"]["realTime"].get<double>(), under1["time"]["realTime"].get<double>() + 0.5);
    EXPECT_EQ(under2["time"]["gameTime"], under1["time"]["gameTime"]);
    EXPECT_EQ(under2["time"]["fixedTime"], under1["time"]["fixedTime"]);
    EXPECT_EQ(under2["screens"], under1["screens"]) << "the cartridge's drop waits";
    EXPECT_EQ(under2["screen"], "worldChoice");
    ExpectEverySoundHeld(under2, true);
    // Opened about 1.22 s in, closed a second later: the game has run 3.5 - 1 s by the end.
    EXPECT_NEAR(after["time"]["gameTime"].get<double>(), 2.5, 2.5 / 60);
    EXPECT_EQ(after["screen"], "levelChoice");
    ExpectEverySoundHeld(after, false);
}

}  // namespace
}  // namespace mirello
