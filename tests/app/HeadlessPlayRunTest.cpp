#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Json.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// Runs of the real executable on one data folder, as a player starting the game again and again.
class HeadlessPlay : public ::testing::Test {
protected:
    fs::path dir;
    std::string err;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("mirello-play-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The script's lines, then the dump it wrote at `dumpAt` (null when the run failed).
    Json Play(const std::string& args, const std::string& script, double dumpAt) {
        const fs::path dump = dir / "dump.json", scriptFile = dir / "script.txt", errFile = dir / "stderr.txt";
        fs::remove(dump);
        std::ofstream(scriptFile) << script << "at " << dumpAt << " dump " << dump.string() << "\nat " << dumpAt + 0.1
                                  << " quit\n";
        const std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                                "' " + args + " --script '" + scriptFile.string() + "' 2>'" + errFile.string() +
                                "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        err = Read(errFile);
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
            ADD_FAILURE() << "the run failed: " << err;
            return nullptr;
        }
        return Json::parse(Read(dump));
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static const Json* Object(const Json& dump, const std::string& name) {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    // The audio manager's two sources: effects first, music second.
    static std::pair<double, double> ManagerVolumes(const Json& dump) {
        std::vector<double> v;
        for (const Json& s : dump["audio"]["sources"])
            if (s["object"] == "Audio Manager") v.push_back(s["volume"].get<double>());
        return v.size() == 2 ? std::pair{v[0], v[1]} : std::pair{-1.0, -1.0};
    }
};

// Times from the start of level 1's play: its start screen takes two seconds, the pause button
// comes alive a second later.
std::string At(double t, const std::string& command) { return "at " + std::to_string(t + 3) + " " + command + "\n"; }

}  // namespace

// A first start is heard at the volumes the switches show, and a switch to another window and back
// (then the pause button) brings the sound back. A player who turned sound off keeps it off, and the
// stored volumes stay theirs.
TEST_F(HeadlessPlay, TheFirstStartIsHeardAndAFocusLossMutesNothingForGood) {
    const std::string awayAndBack = At(0.2, "focus lost") + At(0.3, "focus gained") + At(0.5, "press PauseButton");
    struct Run {
        const char* name;
        std::string script;
        const char* sound;  // the stored "Sound" after the run, or none
        double listener;
    } runs[] = {
        {"the first start", awayAndBack, nullptr, 1},
        {"the next start, sound turned off in the menu",
         At(0, "press MenuButton") + At(0.1, "press Sound") + At(0.2, "press Continue") + awayAndBack, "00", 0},
        {"the start after, still off", awayAndBack, "00", 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const Json dump = Play("--world 1 --level 1", r.script, 4);
        ASSERT_FALSE(dump.is_null());
        EXPECT_EQ(dump["time"]["timeScale"], 1.0) << "resumed";
        EXPECT_EQ(dump["settings"]["Music Volume"], 0.5);
        EXPECT_EQ(dump["settings"]["SFX Volume"], 1.0);
        if (r.sound)
            EXPECT_EQ(dump["settings"]["Sound"], r.sound);
        else
            EXPECT_FALSE(dump["settings"].contains("Sound"));
        EXPECT_EQ(dump["audio"]["listener"]["volume"], r.listener);
        EXPECT_EQ(dump["audio"]["listener"]["pause"], false);
        EXPECT_EQ(ManagerVolumes(dump), (std::pair{1.0, 0.5}));
    }
}

// The menu's "Resume" ends the freeze that opening the menu began, with no advert asked for; the
// menu button closes the menu and keeps the game frozen for the pause button; a pause the player
// chose before opening the menu stays after "Resume".
TEST_F(HeadlessPlay, ResumeEndsTheMenusFreezeAndTheMenuButtonKeepsIt) {
    struct Case {
        const char* name;
        std::string script;
        bool paused;
        bool interstitialAsked;
    } cases[] = {
        {"Resume", At(0, "press MenuButton") + At(0.2, "press Continue"), false, false},
        {"the menu button", At(0, "press MenuButton") + At(0.2, "press MenuButton"), true, false},
        {"Resume after the pause button",
         At(0, "press PauseButton") + At(0.1, "press MenuButton") + At(0.2, "press Continue"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        // No fill: no advert covers the buttons, while each request is still logged.
        const Json dump = Play("--world 1 --level 1 --ads no-fill", c.script, 3.5);
        ASSERT_FALSE(dump.is_null());
        EXPECT_EQ(dump["state"]["MenuNavigate"]["menu"], "Closed");
        EXPECT_EQ(dump["state"]["MenuNavigate"]["paused"], c.paused);
        EXPECT_EQ(dump["time"]["timeScale"], c.paused ? 0.0 : 1.0);
        EXPECT_EQ(dump["audio"]["listener"]["pause"], c.paused);
        const Json* sign = Object(dump, "Pause Picture");
        ASSERT_TRUE(sign);
        EXPECT_EQ((*sign)["activeInHierarchy"], c.paused) << "the PAUSE sign";
        EXPECT_EQ(err.find("interstitial asked") != std::string::npos, c.interstitialAsked);
    }
}

// The ads test screen has no social canvas; the reward-not-completed notice still shows as a toast.
TEST_F(HeadlessPlay, TheAdsTestScreenShowsItsToast) {
    const Json dump = Play("--test-ads --ads no-fill", "at 1 press TestShowreward\n", 2);
    ASSERT_FALSE(dump.is_null());
    const Json* toast = Object(dump, "Toast");
    ASSERT_TRUE(toast) << "no toast was made";
    EXPECT_EQ((*toast)["activeInHierarchy"], true);
    EXPECT_EQ(err.find("toast without a label"), std::string::npos) << err;
}

}  // namespace mirello
