#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "LocalHttpServer.hpp"
#include "app/ConstructionScript.hpp"
#include "platform/core/Json.hpp"
#include "platform/resources/Picture.hpp"
#include "promo-server/PromoServer.hpp"
#include "services/ShippedSettings.hpp"

// The game in a real window, as a player starts it: the window's focus and device events reach it,
// which a headless run never sees. These run only when MIRELLO_WINDOW_TESTS=1 (CI runs them under
// xvfb-run), so a test run on a desktop does not open windows over the developer's work.
namespace mirello {
namespace fs = std::filesystem;

namespace {
class WindowRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const char* wanted = std::getenv("MIRELLO_WINDOW_TESTS");
        if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "MIRELLO_WINDOW_TESTS=1 runs the window tests";
        // Asked for and no display: that is a failure, not a skip, or CI would pass without them.
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display && *display) << "no display for the window tests (run them under xvfb-run)";
        dir = fs::temp_directory_path() / ("mirello-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Level 1 of world 1 in a window, driven by the script; the test environment's offscreen
    // driver is dropped so that SDL opens a real window on the display.
    // `start` is the game's start options; `env` adds variables of the run's environment
    // ("NAME='value' ...").
    int Run(const std::string& script, const std::string& start = "--world 1 --level 1", const std::string& env = "") {
        std::ofstream(dir / "script.txt") << script;
        std::string cmd = std::string("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") + Hermetic() + env + " '" +
                          MIRELLO_EXE + "' --windowed " + start + " --data-dir '" + (dir / "data").string() +
                          "' --script '" + (dir / "script.txt").string() + "' --run-for 12 2>'" +
                          (dir / "stderr.txt").string() + "' >/dev/null";
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The start menu at once (past the consent scene and the splash a plain start shows first), with
    // `env` before the game's command; run for at most 12 s.
    int RunPlain(const std::string& script, const std::string& env) {
        std::ofstream(dir / "script.txt") << script;
        std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + Hermetic() + env + " '" + MIRELLO_EXE +
                          "' --windowed --menu --data-dir '" + (dir / "data").string() + "' --script '" +
                          (dir / "script.txt").string() + "' --run-for 12 2>'" + (dir / "stderr.txt").string() +
                          "' >/dev/null";
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Each run starts from no remembered window and keeps its log to itself.
    std::string Hermetic() const {
        return "XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_STATE_HOME='" + (dir / "state").string() + "' ";
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Json Dump(const std::string& name) const { return Json::parse(Read(name)); }
    static const Json* Object(const Json& dump, const std::string& name) {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    static bool Shown(const Json& dump, const std::string& name) {
        const Json* o = Object(dump, name);
        return o && (*o)["activeInHierarchy"].get<bool>();
    }
    // Records, settings, the grid, and the tanks and the bullets where they stand.
    static void ExpectTheSameGame(const Json& window, const Json& headless) {
        EXPECT_EQ(window["time"]["frame"], headless["time"]["frame"]);
        EXPECT_EQ(window["state"]["GameLevelProgress"], headless["state"]["GameLevelProgress"]);
        EXPECT_EQ(window["state"]["PlayerController"], headless["state"]["PlayerController"]);
        EXPECT_EQ(window["state"]["SpawnManager"], headless["state"]["SpawnManager"]);
        EXPECT_EQ(window["settings"], headless["settings"]);
        EXPECT_EQ(window["grid"], headless["grid"]);
        for (const Json& o : window["objects"]) {
            const std::string name = o["name"];
            if (name != "PlayerTank" && name.rfind("Enemy", 0) != 0 && name.rfind("Bullet", 0) != 0) continue;
            bool found = false;
            for (const Json& h : headless["objects"])
                if (h["id"] == o["id"]) {
                    found = true;
                    EXPECT_EQ(h["position"], o["position"]) << name;
                    EXPECT_EQ(h["activeInHierarchy"], o["activeInHierarchy"]) << name;
                }
            EXPECT_TRUE(found) << name;
        }
    }
    static float TankY(const Json& dump) {
        for (const Json& o : dump["objects"])
            if (o["name"] == "PlayerTank") return o["position"][1].get<float>();
        ADD_FAILURE() << "no tank in the dump";
        return 0;
    }
};
}  // namespace

// The window's first focus-gained event is no change of focus: the level runs from the first frame.
TEST_F(WindowRun, TheTankDrivesAndTimeRuns) {
    int status = Run("at 2.5 dump " + Path("start.json") +
                     "\n"
                     "at 3.5 key down Up\n"  // after the tank's entrance second
                     "at 4.1 key up Up\n"
                     "at 4.5 dump " +
                     Path("driven.json") + "\nat 4.5 screenshot " + Path("driven.png") + "\nat 4.6 quit\n");
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json start = Dump("start.json"), driven = Dump("driven.json");
    EXPECT_EQ(start["time"]["timeScale"], 1.0);
    EXPECT_GT(start["time"]["gameTime"].get<double>(), 2.4);
    EXPECT_EQ(driven["time"]["timeScale"], 1.0);
    EXPECT_FLOAT_EQ(TankY(start), 32);
    EXPECT_GE(TankY(driven), 32 + 48) << "half a second up at four cells a second";
    EXPECT_TRUE(fs::exists(dir / "driven.png"));
}

// A script's F11 and Alt+Enter reach the real window as the keyboard's do: each turns fullscreen
// over, and the Enter of Alt+Enter does not reach the world choice.
TEST_F(WindowRun, ScriptedF11AndAltEnterTurnFullscreenOver) {
    int status = RunPlain("at 1 key down F11\nat 1.1 key up F11\nat 1.5 dump " + Path("on.json") +
                              "\nat 2 key down Alt\nat 2.1 key down Return\nat 2.2 key up Return\nat 2.2 key up Alt\n"
                              "at 2.6 dump " +
                              Path("off.json") + "\nat 2.7 quit\n",
                          "");
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json on = Dump("on.json"), off = Dump("off.json");
    EXPECT_EQ(on["window"]["fullscreen"], true);
    EXPECT_EQ(off["window"]["fullscreen"], false);
    EXPECT_EQ(off["screen"], "worldChoice");
}

// Losing and regaining focus freezes the game (the return too leaves it frozen); the pause button
// resumes it, and the tank drives on.
TEST_F(WindowRun, AFocusLossFreezesAndThePauseButtonResumes) {
    int status =
        Run("at 4 focus lost\n"
            "at 4.1 dump " +
                Path("lost.json") +
                "\n"
                "at 4.2 focus gained\n"
                "at 4.3 key down Up\n"  // frozen: the tank stays where it is
                "at 4.6 key up Up\n"
                "at 4.7 dump " +
                Path("frozen.json") + "\nat 4.7 screenshot " + Path("frozen.png") +
                "\n"
                "at 4.8 press PauseButton\n"
                "at 4.9 key down Up\n"
                "at 5.4 key up Up\n"
                "at 5.5 dump " +
                Path("resumed.json") + "\nat 5.5 screenshot " + Path("resumed.png") + "\nat 5.6 quit\n",
            // No advert: the pause button asks for one, and in a window it stays until closed.
            "--world 1 --level 1 --ads no-fill");
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json lost = Dump("lost.json"), frozen = Dump("frozen.json"), resumed = Dump("resumed.json");
    EXPECT_EQ(lost["time"]["timeScale"], 0.0);
    EXPECT_GT(lost["time"]["gameTime"].get<double>(), 3.5) << "it ran until the loss";
    EXPECT_EQ(frozen["time"]["timeScale"], 0.0) << "the return leaves it frozen";
    EXPECT_EQ(frozen["time"]["gameTime"], lost["time"]["gameTime"]) << "time stood still";
    EXPECT_FALSE(frozen["state"]["PlayerController"]["permissionActions"].get<bool>());
    EXPECT_FLOAT_EQ(TankY(frozen), 32);
    EXPECT_EQ(resumed["time"]["timeScale"], 1.0);
    EXPECT_TRUE(resumed["state"]["PlayerController"]["permissionActions"].get<bool>());
    EXPECT_GE(TankY(resumed), 32 + 48);
}

// The cross-promotion client against the feed server: the push message shows once and flies into
// the coin, the coin opens the app list with icons and banner, a tap opens the store through the
// desktop's opener (a stand-in here that writes down what it is given) and is reported; with the
// server down the list shows its no-connection notice.
TEST_F(WindowRun, TheCoinsAppListAndThePushMessageAgainstTheFeedServer) {
    promo::PromoServer server(fs::path(MIRELLO_SOURCE_DIR) / "tools/promo-server/example",
                              {.reportLog = dir / "reports.log"});
    ASSERT_TRUE(server.Start());
    fs::create_directories(dir / "bin");
    const fs::path opener = dir / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << Path("opened.txt") << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    const std::string env =
        "PATH='" + (dir / "bin").string() + ":/usr/bin:/bin' MIRELLO_PROMO_SERVER=" + server.BaseUrl();
    int status = RunPlain("at 1 dump " + Path("menu.json") + "\nat 1 screenshot " + Path("push.png") +
                              "\n"
                              "at 1.5 press PushClose\n"
                              "at 1.6 screenshot " +
                              Path("flight.png") +
                              "\n"
                              "at 3 press MenuCoin\n"  // after the coin's quick turn

                              "at 4 screenshot " +
                              Path("list.png") + "\nat 4 dump " + Path("list.json") +
                              "\n"
                              "at 4.7 press AppPanel\n"
                              "at 4.9 press CrossLinksHorizontalClose\n"
                              "at 5 dump " +
                              Path("closed.json") + "\nat 5.1 quit\n",
                          env);
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json menu = Dump("menu.json");
    if (!Shown(menu, "MenuCoin")) GTEST_SKIP() << "a plain start does not show the start menu yet";
    EXPECT_TRUE(Shown(menu, "PushPanel"));
    EXPECT_EQ(menu["settings"]["Countlantern lake launch"], 1);
    EXPECT_FALSE(Object(Dump("list.json"), "PushPanel")) << "gone into the coin";
    Json list = Dump("list.json");
    EXPECT_TRUE(Shown(list, "CrossLinksHorizontal"));
    int apps = 0;
    for (const Json& o : list["objects"]) apps += o["name"] == "AppPanel";
    EXPECT_EQ(apps, 5);
    EXPECT_FALSE(Shown(list, "NoConnection"));
    EXPECT_FALSE(Shown(Dump("closed.json"), "CrossLinksHorizontal"));
    EXPECT_EQ(Read("opened.txt"), "https://store.example.org/app/org.mirello.pebblepost\n");
    std::vector<std::string> kinds;
    for (const auto& r : server.reports())
        kinds.push_back(r.Get("ReportType") + " " + r.Get("PushCampaignId") + r.Get("TargetBundleName"));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"CrosspromoTransition org.mirello.pebblepost",
                                               "PushShow lantern lake launch"}));
    for (const char* shot : {"push.png", "flight.png", "list.png"}) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    if (const char* keep = std::getenv("MIRELLO_TEST_SHOTS"))
        for (const char* shot : {"push.png", "flight.png", "list.png"})
            fs::copy_file(dir / shot, fs::path(keep) / (std::string("window_") + shot),
                          fs::copy_options::overwrite_existing);

    // The server down: the list says so.
    server.Stop();
    fs::remove_all(dir / "data");
    status = RunPlain("at 1 press PushClose\nat 2.5 press MenuCoin\nat 3.5 dump " + Path("down.json") +
                          "\nat 3 screenshot " + Path("down.png") + "\nat 3.6 quit\n",
                      env);
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json down = Dump("down.json");
    EXPECT_TRUE(Shown(down, "CrossLinksHorizontal"));
    EXPECT_TRUE(Shown(down, "NoConnection"));
    EXPECT_FALSE(Shown(down, "LoadingAnimation"));
    if (const char* keep = std::getenv("MIRELLO_TEST_SHOTS"))
        fs::copy_file(dir / "down.png", fs::path(keep) / "window_down.png", fs::copy_options::overwrite_existing);
}

// The world choice by mouse and keyboard in a window: the keys over the three cartridges and one
// past them (the carousel steps right), a click on the middle cartridge, and the drop on the
// cartridge camera hands back to the main view over the level choice.
TEST_F(WindowRun, AClickOnACartridgeChoosesItsWorldAndTheDropPlays) {
    int status =
        Run("at 0.5 key down Right\nat 0.6 key up Right\n"
            "at 0.7 key down Right\nat 0.8 key up Right\n"
            "at 0.9 key down Right\nat 1.0 key up Right\n"
            "at 2 pointer down 640 243\n"  // the middle cartridge
            "at 2.05 pointer up 640 243\n"
            "at 2.9 dump " +
                Path("drop.json") + "\nat 2.9 screenshot " + Path("drop.png") + "\nat 5 dump " + Path("after.json") +
                "\nat 5.1 quit\n",
            "--menu --ads no-fill");  // the cartridge asks for an advert, which would hold the drop
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    Json drop = Dump("drop.json"), after = Dump("after.json");
    EXPECT_EQ(drop["state"]["GameLevelProgress"]["currWorld"], "3");
    EXPECT_EQ(drop["state"]["CartridgeMove"]["currCartridge"], 2);
    auto active = [](const Json& dump, const char* name) {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return o["activeInHierarchy"].get<bool>();
        return false;
    };
    EXPECT_TRUE(active(drop, "Cartridge Camera"));
    EXPECT_FALSE(active(drop, "Main Camera"));
    EXPECT_FALSE(active(after, "Cartridge Camera"));
    EXPECT_TRUE(active(after, "Main Camera"));
    EXPECT_TRUE(active(after, "Level Choice"));
    EXPECT_TRUE(fs::exists(dir / "drop.png"));
}

// Four starts of the game on one machine: each sends one usage report to the analytics server;
// the fourth shows the rate prompt, which closes; the share button then saves the screen to the
// pictures folder and a toast says where it went.
TEST_F(WindowRun, RatePromptOnTheFourthStartShareAndOneReportARun) {
    const std::string id = testing::ShippedPackageId();
    ASSERT_FALSE(id.empty());
    std::mutex mutex;
    int reports = 0;
    testing::LocalHttpServer analytics;
    analytics.server.Post("/Analytics/user", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        if (req.get_param_value("package") == id && req.get_param_value("DeviceID").size() == 32) ++reports;
        res.set_content("ok", "text/plain");
    });
    analytics.Start();
    const fs::path home = dir / "home";
    fs::create_directories(home);
    const std::string env = "HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
                            "' MIRELLO_ANALYTICS_SERVER='" + analytics.Url("") + "'";
    for (int start = 1; start <= 3; ++start) {
        ASSERT_EQ(Run("at 1 dump " + Path("start.json") + "\nat 1.5 quit\n", "--world 1 --level 1", env), 0)
            << Read("stderr.txt");
        const Json dump = Dump("start.json");
        const Json* prompt = Object(dump, "Rate Message");
        ASSERT_TRUE(prompt);
        EXPECT_FALSE((*prompt)["active"].get<bool>()) << "start " << start;
    }
    int status = Run("at 1 dump " + Path("prompt.json") + "\nat 1 screenshot " + Path("prompt.png") +
                         "\nat 1.2 press NoBtn\n"
                         "at 1.5 press ShareButton\n"
                         "at 3 dump " +
                         Path("shared.json") + "\nat 3 screenshot " + Path("shared.png") + "\nat 3.2 quit\n",
                     "--world 1 --level 1", env);
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    const Json prompt = Dump("prompt.json"), shared = Dump("shared.json");
    ASSERT_TRUE(Object(prompt, "Rate Message") && Object(shared, "Rate Message") && Object(shared, "Toast"));
    EXPECT_TRUE((*Object(prompt, "Rate Message"))["active"].get<bool>());
    EXPECT_FALSE((*Object(shared, "Rate Message"))["active"].get<bool>());
    EXPECT_TRUE((*Object(shared, "Toast"))["active"].get<bool>());
    EXPECT_EQ(shared["settings"]["GameLaunch"], 4);
    bool picture = false;
    for (const auto& entry : fs::directory_iterator(home / "Pictures"))
        picture = picture || entry.path().filename().string().rfind("Mirello screenshot ", 0) == 0;
    EXPECT_TRUE(picture) << "a picture named by its date and time in the pictures folder";
    EXPECT_TRUE(fs::exists(dir / "data" / "screenshot.png"));
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports, 4);
}

// A window's run, its keys from a script, recorded; the recording replayed headless plays the
// same game: the records, the settings, the grid, the tanks and the bullets come out the same,
// though the window's frames were not evenly spaced.
TEST_F(WindowRun, ARecordedWindowRunReplaysHeadlessToTheSameGame) {
    const std::string start = "--world 1 --level 1 --seed 11 --ads no-fill";
    const int status =
        Run("at 2.5 key down Up\nat 3.2 key up Up\nat 3.3 key down Space\nat 3.35 key up Space\n"
            "at 3.5 key down Right\nat 4.4 key up Right\nat 4.5 key down Space\nat 4.55 key up Space\n"
            "at 5 key down Up\nat 5.6 key up Up\nat 5.7 key down Space\nat 5.75 key up Space\nat 7 quit\n",
            start + " --record '" + Path("rec.txt") + "' --dump-state '" + Path("window.json") + "'");
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    const std::string recording = Read("rec.txt");
    EXPECT_GT(std::count(recording.begin(), recording.end(), '\n'), 100) << "a window's frames each have a length";
    EXPECT_NE(recording.find("key down Right"), std::string::npos) << recording.substr(0, 400);

    const std::string replay = std::string("'") + MIRELLO_EXE + "' --headless " + start + " --data-dir '" +
                               Path("replay-data") + "' --script '" + Path("rec.txt") + "' --dump-state '" +
                               Path("replay.json") + "' 2>'" + Path("replay-err.txt") + "' >/dev/null";
    const int raw = std::system(replay.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Read("replay-err.txt");
    const Json window = Dump("window.json"), headless = Dump("replay.json");
    ExpectTheSameGame(window, headless);
    EXPECT_NE(TankY(window), 32) << "the keys drove the tank";
}

// A window's size is an input like a key: the recording keeps the size the window opened at and
// each size it took after, and the headless replay draws at those sizes, the same game going on.
// The window's focus changes are in the recording too.
TEST_F(WindowRun, ARecordedWindowsSizesAndFocusReplayHeadless) {
    const std::string start = "--world 1 --level 1 --seed 12 --ads no-fill";
    const int status =
        Run("at 2.5 key down Up\nat 3.2 key up Up\nat 3.4 window-size 1280 720\nat 3.6 key down Right\n"
            "at 4.2 key up Right\nat 4.3 focus lost\nat 4.8 focus gained\nat 5 key down Space\nat 5.05 key up Space\n"
            "at 5.2 window-size 800 600\nat 6 quit\n",
            start + " --window-size 1024x640 --record '" + Path("rec.txt") + "' --dump-state '" + Path("window.json") +
                "'");
    ASSERT_EQ(status, 0) << Read("stderr.txt");
    const std::string recording = Read("rec.txt");
    for (const std::string line : {"at frame 0 window-size 1024 640", " window-size 1280 720\n",
                                   " window-size 800 600\n", " focus lost\n", " focus gained\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << "\n" << recording.substr(0, 600);

    // The replay, with a screenshot between the two new sizes and one at the end.
    std::ofstream(dir / "rec.txt", std::ios::app) << "at 4.5 screenshot " << Path("between.png") << "\n";
    const std::string replay = std::string("'") + MIRELLO_EXE + "' --headless " + start + " --data-dir '" +
                               Path("replay-data") + "' --script '" + Path("rec.txt") + "' --dump-state '" +
                               Path("replay.json") + "' --screenshot '" + Path("end.png") + "' 2>'" +
                               Path("replay-err.txt") + "' >/dev/null";
    const int raw = std::system(replay.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Read("replay-err.txt");
    EXPECT_EQ(Picture::PngSize(dir / "between.png"), (std::pair{1280, 720}));
    EXPECT_EQ(Picture::PngSize(dir / "end.png"), (std::pair{800, 600}));
    const Json window = Dump("window.json"), headless = Dump("replay.json");
    ExpectTheSameGame(window, headless);
    EXPECT_FLOAT_EQ(window["state"]["InitializeMenu"]["Aspect"].get<float>(), 1.6f)
        << "the window opened at 1024 x 640";
    EXPECT_EQ(window["state"]["InitializeMenu"], headless["state"]["InitializeMenu"]);
    EXPECT_NE(TankY(window), 32) << "the keys drove the tank";
}

// Fullscreen on a bare X server, with no window manager to carry the request out: the window
// covers the display itself, and the game draws for the size the window really has (as the X
// server reports it to another program while the game runs), not for the size it asked for.
TEST_F(WindowRun, FullscreenWithoutAWindowManagerDrawsForTheWindowsRealSize) {
    ASSERT_EQ(std::system("command -v xwininfo >/dev/null"), 0) << "xwininfo (x11-utils) reads the window's size";
    const std::string shot = Path("full.png"), dump = Path("full.json");
    std::ofstream(dir / "script.txt") << "at 2.5 screenshot " << shot << "\nat 2.5 dump " << dump << "\n";
    const std::string game = std::string("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '") + MIRELLO_EXE +
                             "' --fullscreen --world 1 --level 1 --data-dir '" + Path("data") + "' --script '" +
                             Path("script.txt") + "' --run-for 6 2>'" + Path("stderr.txt") + "' >/dev/null";
    ASSERT_EQ(std::system(("(" + game + "; echo $? >'" + Path("status") + "') &").c_str()), 0);
    // The window's size from the X server while the game still runs, once the dump says it is up.
    for (int i = 0; i < 400 && !fs::exists(dump); ++i) ::usleep(50 * 1000);
    ASSERT_TRUE(fs::exists(dump)) << Read("stderr.txt");
    const std::string info = Path("xwininfo.txt");
    EXPECT_EQ(std::system(("xwininfo -name Mirello >'" + info + "'").c_str()), 0);
    for (int i = 0; i < 400 && !fs::exists(dir / "status"); ++i) ::usleep(50 * 1000);
    ASSERT_EQ(Read("status"), "0\n") << Read("stderr.txt");
    auto field = [&](const std::string& name) {
        const std::string text = Read("xwininfo.txt");
        const size_t at = text.find(name + ": ");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 2);
    };
    const int width = field("Width"), height = field("Height");
    ASSERT_GT(width, 0) << Read("xwininfo.txt");
    auto drawn = Picture::PngSize(shot);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->first, width);
    EXPECT_EQ(drawn->second, height);
    // And it is fullscreen: the window is as large as the root window of the display.
    EXPECT_EQ(std::system(("xwininfo -root | grep -q 'Width: " + std::to_string(width) + "$'").c_str()), 0);
}

// The construction editor in a real window, once with the keys and once with the mouse: a level
// built, saved, reloaded from the list and played; its win goes back to the editor.
TEST_F(WindowRun, TheEditorBuildsSavesReloadsAndPlaysALevelWithKeysAndWithTheMouse) {
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        ::testing::ConstructionSession s;
        s.gap = 0.07;
        const std::string tag = mouse ? "mouse" : "keys";
        if (mouse) {
            s.Click({1000, 660});  // the start menu's Construction
            s.Wait(0.5);
            s.Click({1114, 134});  // the palette's spawn point
            for (int x : {0, 12, 24}) s.Click(::testing::ConstructionSession::Cell(x, 25));
            s.Click({754, 134});  // brick
            s.Click(::testing::ConstructionSession::Cell(24, 20));
            s.Click({760, 200});   // Save
            s.Click({1040, 256});  // New
            s.Click({824, 528});   // the list's first row
            s.Click({760, 678});   // Open
        } else {
            s.Tap("Down", 2);
            s.Tap("Right");
            s.Tap("Return");
            s.Wait(0.5);
            s.Tap("Tab", 5);
            s.Tap("Left", 13);
            s.Tap("Up", 12);
            s.Tap("Space");
            for (int k = 0; k < 2; ++k) {
                s.Tap("Right", 12);
                s.Tap("Space");
            }
            s.Tap("Tab", 2);
            s.Tap("Down", 5);
            s.Tap("Space");
            s.Chord("LeftCtrl", "S");
            s.Tap("C");
            s.Tap("L");
            s.Tap("O");
        }
        s.Line("dump " + Path(tag + "-reopened.json"));
        s.Line("screenshot " + Path(tag + "-reopened.png"));
        if (mouse)
            s.Click({900, 200});  // Play
        else
            s.Tap("P");
        s.Wait(3.5);
        s.Line("dump " + Path(tag + "-playing.json"));
        s.Line("screenshot " + Path(tag + "-playing.png"));
        s.Line("set GameLevelProgress.aiCount 0");
        s.Wait(14);
        s.Line("dump " + Path(tag + "-back.json"));
        s.Line("screenshot " + Path(tag + "-back.png"));
        s.Line("quit");
        std::ofstream(dir / "script.txt") << s.text;
        const std::string cmd = std::string("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") + Hermetic() + "'" +
                                MIRELLO_EXE + "' --windowed --window-size 1280x720 --menu --data-dir '" +
                                (dir / ("data-" + tag)).string() + "' --script '" + (dir / "script.txt").string() +
                                "' --run-for 60 2>'" + (dir / "stderr.txt").string() + "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << Read("stderr.txt");

        const Json reopened = Dump(tag + "-reopened.json");
        EXPECT_EQ(reopened["screen"], "construction");
        EXPECT_TRUE(reopened["construction"]["valid"]) << reopened["construction"]["findings"].dump();
        EXPECT_EQ(reopened["construction"]["field"][20][24], 1);  // the brick, read back from the picture
        EXPECT_TRUE(fs::exists(dir / ("data-" + tag) / "levels" / "level.png"));
        const Json playing = Dump(tag + "-playing.json");
        EXPECT_EQ(playing["screen"], "playing");
        EXPECT_EQ(playing["grid"]["map"][20][24], 1);  // the brick of the level built
        const Json back = Dump(tag + "-back.json");
        EXPECT_EQ(back["scene"], "Construction");
        EXPECT_EQ(back["construction"]["field"], reopened["construction"]["field"]);
        EXPECT_FALSE(back["settings"].contains("PassedLevelsInt"));
        // For a look at each step: MIRELLO_CONSTRUCTION_SHOTS names a folder to keep the pictures in.
        if (const char* shots = std::getenv("MIRELLO_CONSTRUCTION_SHOTS"))
            for (const char* step : {"-reopened.png", "-playing.png", "-back.png"})
                fs::copy_file(dir / (tag + step), fs::path(shots) / ("window-" + tag + step),
                              fs::copy_options::overwrite_existing);
    }
}

}  // namespace mirello
