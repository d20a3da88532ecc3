#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Json.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
// Runs the real executable; returns its exit status and what it printed on stderr.
struct RunResult {
    int status = -1;
    std::string err;
};

class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mirello-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& args) {
        fs::path err = dir / "stderr.txt";
        std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                          "' " + args + " 2>'" + err.string() + "' >/dev/null";
        int raw = std::system(cmd.c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = Read(err);
        return r;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};
}  // namespace

TEST_F(HeadlessRun, RunsForTwoSecondsOfFixedFramesAndDumpsValidState) {
    auto r = Run("--seed 7 --run-for 2 --dump-state '" + (dir / "out.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = Json::parse(Read(dir / "out.json"));
    EXPECT_EQ(dump["time"]["frame"], 120);
    EXPECT_NEAR(dump["time"]["realTime"].get<double>(), 2.0, 1e-6);
    EXPECT_NEAR(dump["time"]["gameTime"].get<double>(), 2.0, 1e-4);
    for (const char* section : {"time", "scene", "state", "settings", "grid", "objects"})
        EXPECT_TRUE(dump.contains(section)) << section;
    EXPECT_TRUE(dump["objects"].is_array());
}

TEST_F(HeadlessRun, ScriptDumpsAndQuitsOnTime) {
    fs::path mid = dir / "mid.json";
    auto script = Write("s.txt", "at 0.5 dump " + mid.string() + "\nat 1 quit\n");
    auto r = Run("--script '" + script.string() + "' --dump-state '" + (dir / "end.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // A command runs once the frame that brings the clock to its time is over.
    EXPECT_EQ(Json::parse(Read(mid))["time"]["frame"], 30);
    EXPECT_EQ(Json::parse(Read(dir / "end.json"))["time"]["frame"], 60);
}

TEST_F(HeadlessRun, BadScriptStopsBeforeAnythingRuns) {
    fs::path dump = dir / "never.json";
    auto script = Write("bad.txt", "at 0 dump " + dump.string() + "\n\nat 1 wiggle\n");
    auto r = Run("--script '" + script.string() + "' --run-for 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dump));
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing may be set up for a script that will not run";
}

TEST_F(HeadlessRun, UnknownFlagExitsWithUsage) {
    auto r = Run("--frobnicate");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage"), std::string::npos);
}

}  // namespace mirello

namespace mirello {

TEST_F(HeadlessRun, PlaytestEntryBuildsTheLevelAtOnce) {
    auto r = Run("--world 1 --level 1 --run-for 3 --dump-state '" + (dir / "level.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = Json::parse(Read(dir / "level.json"));
    const Json& map = dump["grid"]["map"];
    const Json& picture = dump["grid"]["mapFPlayer"];
    ASSERT_EQ(map.size(), 26u);
    ASSERT_EQ(map[0].size(), 26u);
    int spawns = 0;
    for (int row = 0; row < 26; ++row)
        for (int col = 0; col < 26; ++col)
            if (picture[row][col] == 3) {
                ++spawns;
                EXPECT_EQ(map[row][col], 0) << "spawn cell " << col << "," << row;
            }
    EXPECT_GE(spawns, 3);
    EXPECT_EQ(dump["state"]["GameLevelProgress"]["currWorld"], "1");
    EXPECT_EQ(map[0][12], 9);  // the base
    EXPECT_EQ(map[2][11], 5);  // its wall
}

TEST_F(HeadlessRun, PlaytestFlagsAreChecked) {
    for (const char* args : {"--world 6 --level 1", "--world 1 --level 36", "--world 2", "--level 3 --world x"})
        EXPECT_EQ(Run(args).status, 2) << args;
}

}  // namespace mirello

#include "platform/resources/Picture.hpp"

namespace mirello {

TEST_F(HeadlessRun, ShowcaseScreenshotShowsTheArt) {
    fs::path shot = dir / "showcase.png";
    auto r = Run("--showcase --run-for 1 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto picture = Picture::LoadPng(shot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->Width(), 1280);
    EXPECT_EQ(picture->Height(), 720);
    // Hundreds of sprites in a 32-colour palette, blended with text: far more than a blank screen.
    std::set<uint32_t> colours;
    for (const Color32& c : picture->TopDownPixels()) colours.insert(c.r << 16 | c.g << 8 | c.b);
    EXPECT_GT(colours.size(), 40u);
    // The field background is not what most of the screen shows.
    size_t background = 0;
    for (const Color32& c : picture->TopDownPixels()) background += c == picture->GetPixel(1279, 0);
    EXPECT_LT(background, picture->TopDownPixels().size() * 9 / 10);
}

TEST_F(HeadlessRun, PlaytestScreenshotShowsTheBattlefield) {
    fs::path shot = dir / "field.png";
    auto r = Run("--world 1 --level 1 --run-for 1 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto picture = Picture::LoadPng(shot);
    ASSERT_TRUE(picture.has_value());
    std::set<uint32_t> colours;
    for (const Color32& c : picture->TopDownPixels()) colours.insert(c.r << 16 | c.g << 8 | c.b);
    EXPECT_GT(colours.size(), 8u);  // frame, field, brick, base and spawn markers at least
}

}  // namespace mirello

namespace mirello {

// Level 1 of world 1 has a two-cell brick column (columns 8-9) from row 6 up, and a single one at
// column 11. The tank's gun sits on a cell line, so each shot takes a piece from both cells beside it.
TEST_F(HeadlessRun, DriveTurnAndShootFreesBrickAndMarksTheTank) {
    auto script = Write("drive.txt",
                        "at 1.5 key down Up\n"  // after the entrance second: three cells up, rows 3-4
                        "at 2.25 key up Up\n"
                        "at 2.3 key down Space\n"
                        "at 2.35 key up Space\n"
                        "at 3 key down Space\n"
                        "at 3.05 key up Space\n"
                        "at 3.5 key down Right\n"  // one cell right: columns 9-10
                        "at 3.75 key up Right\n"
                        "at 3.8 key down Up\n"  // face up again
                        "at 3.82 key up Up\n"
                        "at 4 key down LeftCtrl\n"
                        "at 4.05 key up LeftCtrl\n"
                        "at 4.7 key down K\n"
                        "at 4.75 key up K\n");
    auto r = Run("--world 1 --level 1 --script '" + script.string() + "' --run-for 5.5 --dump-state '" +
                 (dir / "after.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = Json::parse(Read(dir / "after.json"));
    const Json& map = dump["grid"]["map"];
    EXPECT_EQ(map[6][9], 0) << "all four pieces of the cell are gone";
    EXPECT_EQ(map[6][8], 1) << "half of this one still stands";
    EXPECT_EQ(map[7][9], 1);
    int marked = 0;
    for (int row = 0; row < 26; ++row)
        for (int col = 0; col < 26; ++col)
            if (map[row][col] == 4) {
                ++marked;
                EXPECT_TRUE((row == 3 || row == 4) && (col == 9 || col == 10)) << col << "," << row;
            }
    EXPECT_EQ(marked, 4) << "the footprint, and no stale mark where the tank was";
    EXPECT_EQ(dump["state"]["PlayerController"]["playerX"], 9);
}

}  // namespace mirello
