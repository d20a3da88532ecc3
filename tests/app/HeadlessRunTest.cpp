#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Records.hpp"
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

    // `shell` goes before the program: a pipe into it, limits of the run.
    RunResult Run(const std::string& args, const std::string& shell = "") {
        fs::path err = dir / "stderr.txt";
        std::string cmd = shell + "'" + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() + "' " +
                          args + " 2>'" + err.string() + "' >/dev/null";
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
    for (const char* section : {"time", "scene", "screen", "screens", "state", "settings", "grid", "objects"})
        EXPECT_TRUE(dump.contains(section)) << section;
    EXPECT_TRUE(dump["objects"].is_array());
    for (const StaticRecord& record : StaticRecords())
        EXPECT_TRUE(record.ownSection ? dump.contains(record.name) : dump["state"].contains(record.name))
            << record.name;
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

TEST_F(HeadlessRun, PlaytestEntryBuildsTheLevel) {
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

// The playtest goes the way a chosen level goes: its start screen for two seconds, then the level.
TEST_F(HeadlessRun, PlaytestShowsTheStartScreenForTwoSecondsThenThePlay) {
    auto script = Write("start.txt", "at 1 dump " + (dir / "start.json").string() + "\nat 2.1 dump " +
                                         (dir / "play.json").string() + "\n");
    auto r = Run("--world 2 --level 5 --script '" + script.string() + "' --run-for 2.2");
    ASSERT_EQ(r.status, 0) << r.err;
    auto scripts = [](const Json& dump) {
        for (auto& o : dump["objects"])
            if (o["name"] == "Scripts") return o["active"].get<bool>();
        ADD_FAILURE() << "no Scripts";
        return false;
    };
    Json start = Json::parse(Read(dir / "start.json"));
    EXPECT_EQ(start["screen"], "levelStart");
    EXPECT_FALSE(scripts(start));
    EXPECT_GT(start["screens"]["sY"].get<double>(), 5) << "the curtains are closed";
    EXPECT_EQ(start["state"]["GameLevelProgress"]["currWorld"], "2");
    EXPECT_EQ(start["state"]["GameLevelProgress"]["currLevel"], 5);
    EXPECT_TRUE(start["state"]["GameLevelProgress"]["LevelSelected"].get<bool>());
    Json play = Json::parse(Read(dir / "play.json"));
    EXPECT_EQ(play["screen"], "playing");
    EXPECT_TRUE(scripts(play));
    EXPECT_EQ(play["grid"]["map"].size(), 26u);
}

TEST_F(HeadlessRun, PlaytestFlagsAreChecked) {
    for (const char* args : {"--world 6 --level 1", "--world 1 --level 36", "--world 2", "--level 3 --world x",
                             "--menu --world 1 --level 1", "--menu --showcase"})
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
    auto r = Run("--world 1 --level 1 --run-for 3 --screenshot '" + shot.string() + "'");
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
                        "at 3.5 key down Up\n"  // after the entrance second: three cells up, rows 3-4
                        "at 4.25 key up Up\n"
                        "at 4.3 key down Space\n"
                        "at 4.35 key up Space\n"
                        "at 5 key down Space\n"
                        "at 5.05 key up Space\n"
                        "at 5.5 key down Right\n"  // one cell right: columns 9-10
                        "at 5.75 key up Right\n"
                        "at 5.8 key down Up\n"  // face up again
                        "at 5.82 key up Up\n"
                        "at 6 key down LeftCtrl\n"
                        "at 6.05 key up LeftCtrl\n"
                        "at 6.7 key down K\n"
                        "at 6.75 key up K\n");
    auto r = Run("--world 1 --level 1 --script '" + script.string() + "' --run-for 7.5 --dump-state '" +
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

// An edited asset folder with a level picture of the wrong size: the level is left empty with an
// error line, and the run goes on, the player's tank driving and firing over the empty field.
TEST_F(HeadlessRun, ALevelPictureOfTheWrongSizeLeavesTheLevelEmpty) {
    std::vector<Color32> pixels(40 * 30, {186, 88, 52, 255});
    ASSERT_TRUE(Picture::FromPixels(40, 30, pixels).SavePng(dir / "assets" / "Levels" / "1.png"));
    fs::path script = Write("drive.txt",
                            "at 2.5 key down Up\n"
                            "at 3 key up Up\n"
                            "at 3.2 key down Space\n"
                            "at 3.3 key up Space\n");
    ::setenv("MIRELLO_ASSETS", (dir / "assets").c_str(), 1);
    auto r = Run("--world 1 --level 1 --script '" + script.string() + "' --run-for 4 --dump-state '" +
                 (dir / "level.json").string() + "'");
    ::unsetenv("MIRELLO_ASSETS");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("level picture Levels/1 is 40 x 30, not 26 x 26"), std::string::npos) << r.err;
    Json dump = Json::parse(Read(dir / "level.json"));
    EXPECT_EQ(dump["grid"]["rows"], 0);
    EXPECT_EQ(dump["grid"]["columns"], 0);
    EXPECT_TRUE(dump["grid"]["map"].empty());
    EXPECT_EQ(dump["time"]["frame"], 240);
}

}  // namespace mirello

#include <sys/stat.h>

#include <functional>

#include "platform/storage/SettingsStore.hpp"

namespace mirello {
namespace {
// The lines of `text` that contain `part`.
int LinesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}
}  // namespace

// Only a readable regular file or pipe of at most 4 MiB is a script; anything else stops the run
// before it starts, as a bad line does.
TEST_F(HeadlessRun, ScriptThatIsNotAReadableFileOrPipeIsRefused) {
    fs::create_directories(dir / "folder");
    std::string filler;  // comments only: it would run, were it not for its size
    while (filler.size() <= (4u << 20)) filler += "# a comment line that fills the script past its limit\n";
    const fs::path big = Write("big.txt", filler);
    struct Case {
        const char* what;
        std::string file;
        std::string shell;
    } cases[] = {
        {"a folder", (dir / "folder").string(), ""},
        {"a missing file", (dir / "missing.txt").string(), ""},
        {"a file that cannot be read", "/proc/self/mem", ""},
        {"a device", "/dev/zero", ""},
        {"a file over the limit", big.string(), ""},
        {"a pipe over the limit", "/dev/stdin", "cat '" + big.string() + "' | "},
        {"a pipe that never ends", "/dev/stdin", "yes '# more' | "},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        auto r = Run("--script '" + c.file + "' --run-for 1", c.shell);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("script error"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(LinesWith(r.err, c.file), 1) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.what << ": nothing may be set up";
    }
}

TEST_F(HeadlessRun, ScriptComesThroughAPipe) {
    const fs::path mid = dir / "mid.json";
    auto r = Run("--script /dev/stdin --run-for 5", "printf 'at 0.5 dump " + mid.string() + "\\nat 1 quit\\n' | ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(Read(mid))["time"]["frame"], 30);
}

// Every output is written beside its target and renamed over it, so only a regular file (or
// nothing) may stand at the path, in a folder that exists. Each refusal is one line naming the
// path; the run goes on, and ends with status 1.
TEST_F(HeadlessRun, OutputsGoOnlyToRegularFilesInFoldersThatExist) {
    enum Output { kDumpState, kScreenshot, kScriptDump, kScriptScreenshot };
    const char* names[] = {"a-dump.json", "a-shot.png", "b-dump.json", "b-shot.png"};
    const fs::path kept = Write("kept.txt", "kept");
    // Each target is made from the path it is given (a fresh one each time) and says where it stands.
    struct Target {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
        std::function<bool(const fs::path&)> untouched;
        bool dumps = true;  // a dump into a pipe nobody reads would wait forever if the rule broke
    } targets[] = {
        {"a folder that does not exist", [](const fs::path& p) { return p.parent_path() / "missing" / p.filename(); },
         [](const fs::path& p) { return !fs::exists(p.parent_path()); }},
        {"a folder at the path",
         [](const fs::path& p) {
             fs::create_directory(p);
             return p;
         },
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a folder where no file can be made", [](const fs::path& p) { return "/proc/self" / p.filename(); },
         [](const fs::path&) { return true; }},
        {"a link to a regular file",
         [&](const fs::path& p) {
             fs::create_symlink(kept, p);
             return p;
         },
         [&](const fs::path& p) { return fs::is_symlink(p) && Read(kept) == "kept"; }},
        {"a pipe",
         [](const fs::path& p) {
             ::mkfifo(p.c_str(), 0644);
             return p;
         },
         [](const fs::path& p) { return fs::is_fifo(p); }, false},
    };
    const fs::path good = Write("good.json", "old");
    int row = 0;
    for (auto& t : targets) {
        const fs::path place = dir / std::to_string(++row);
        fs::create_directory(place);
        std::vector<std::pair<Output, fs::path>> paths;
        for (Output o : {kDumpState, kScreenshot, kScriptDump, kScriptScreenshot})
            if (t.dumps || o == kScreenshot || o == kScriptScreenshot) paths.push_back({o, t.make(place / names[o])});
        std::string args = "--run-for 0.2", script = "at 0.05 dump " + good.string() + "\n";
        for (auto& [o, p] : paths) {
            if (o == kDumpState) args += " --dump-state '" + p.string() + "'";
            if (o == kScreenshot) args += " --screenshot '" + p.string() + "'";
            if (o == kScriptDump) script += "at 0.1 dump " + p.string() + "\n";
            if (o == kScriptScreenshot) script += "at 0.1 screenshot " + p.string() + "\n";
        }
        fs::remove(good);
        auto r = Run(args + " --script '" + Write("s.txt", script).string() + "'");
        EXPECT_EQ(r.status, 1) << t.what << ": " << r.err;
        for (auto& [o, p] : paths) {
            EXPECT_EQ(LinesWith(r.err, p.string()), 1) << t.what << ", " << names[o] << ": " << r.err;
            EXPECT_TRUE(t.untouched(p)) << t.what << ", " << names[o];
        }
        EXPECT_TRUE(Json::parse(Read(good)).contains("objects")) << t.what << ": the run went on";
    }
    // A regular file at the path is replaced.
    Write("old.json", "old");
    auto r = Run("--run-for 0.1 --dump-state '" + (dir / "old.json").string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Json::parse(Read(dir / "old.json")).contains("objects"));
}

TEST_F(HeadlessRun, DumpIntoADeviceIsRefused) {
    auto script = Write("s.txt", "at 0.1 dump /dev/null\n");
    auto r = Run("--run-for 0.2 --script '" + script.string() + "' --dump-state /dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* device : {"/dev/full", "/dev/null"}) {
        EXPECT_EQ(LinesWith(r.err, device), 1) << r.err;
        EXPECT_TRUE(fs::is_character_file(device)) << device;
    }
}

// A write that fails part way is reported with its reason and leaves nothing half written. The
// run's file-size limit stands in for a full disk: it binds root too and needs no mount.
TEST_F(HeadlessRun, WriteThatFailsPartWayIsReported) {
    const fs::path dump = Write("dump.json", "old"), shot = dir / "shot.png", mid = dir / "mid.json";
    auto script = Write("s.txt", "at 0.1 dump " + mid.string() + "\nat 0.1 screenshot " + shot.string() + "\n");
    // 32 KiB: room for the settings store and the messages, not for the showcase's dump or picture.
    auto r = Run("--showcase --run-for 0.2 --script '" + script.string() + "' --dump-state '" + dump.string() +
                     "' --screenshot '" + (dir / "end.png").string() + "'",
                 "trap '' XFSZ; ulimit -f 64; ");
    EXPECT_EQ(r.status, 1) << r.err;
    for (const fs::path& p : {dump, shot, mid, dir / "end.png"}) {
        EXPECT_EQ(LinesWith(r.err, p.string()), 1) << p << ": " << r.err;
        EXPECT_NE(r.err.find(p.string() + ": File too large"), std::string::npos) << p << ": " << r.err;
    }
    EXPECT_EQ(Read(dump), "old");
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"data", "dump.json", "s.txt", "stderr.txt"}));
}

TEST_F(HeadlessRun, StoredTextWithBrokenUtf8DumpsAsValidJson) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir / "data" / SettingsStore::kFileName));
        store.SetString("name\xff", "a\xc3(b");
    }
    auto r = Run("--run-for 0.1 --dump-state '" + (dir / "out.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = Json::parse(Read(dir / "out.json"));
    EXPECT_EQ(dump["settings"]["name\xEF\xBF\xBD"], "a\xEF\xBF\xBD(b");
}

// Level 1 with the player idle: four enemies on the field, every one in pursuit by then and standing
// on its own 3 / 11 footprint in the grid.
// Enemy bullets cost lives and end the game at the base: for a look at the enemies alone, lives
// enough and a base wall of steel, renewed by a base defence on the tank every 20 s.
std::string KeepTheGameGoing(double seconds) {
    std::string script = "at 0 set GameLevelProgress.playerLifes 1000\n";
    // The level begins two seconds after its start screen shows.
    for (double t = 2.5; t < seconds; t += 20.1) script += "at " + std::to_string(t) + " bonus Base_Defense 288 16\n";
    return script;
}

TEST_F(HeadlessRun, LevelOneIdleFillsTheFieldWithPursuingEnemies) {
    auto keep = Write("keep.txt", KeepTheGameGoing(45));
    auto r = Run("--seed 4 --world 1 --level 1 --run-for 45 --script '" + keep.string() + "' --dump-state '" +
                 (dir / "out.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = Json::parse(Read(dir / "out.json"));
    const Json& progress = dump["state"]["GameLevelProgress"];
    EXPECT_EQ(progress["AIalreadySpawned"], 4);
    EXPECT_EQ(progress["AIAlive"], 4);
    const Json& spawner = dump["state"]["SpawnManager"];
    EXPECT_EQ(spawner["spawner"]["curTank"], 4);
    EXPECT_EQ(spawner["spawner"]["permissionSpawn"], false);
    ASSERT_EQ(spawner["enemies"].size(), 20u);
    const Json& map = dump["grid"]["map"];
    for (int k = 0; k < 4; ++k) {
        const Json& enemy = spawner["enemies"][k];
        SCOPED_TRACE(enemy.dump());
        EXPECT_NE(enemy["AIState"], 0);
        const int x = enemy["anchor"][0], y = enemy["anchor"][1];
        EXPECT_EQ(map[y][x], 3);
        EXPECT_EQ(map[y][x + 1], 11);
        EXPECT_EQ(map[y - 1][x], 11);
        EXPECT_EQ(map[y - 1][x + 1], 11);
    }
    // The rest wait hidden.
    for (int k = 4; k < 20; ++k) EXPECT_EQ(spawner["enemies"][k]["AIState"], 0);
}

// The player stays at the base and keeps firing up its column; the enemies come down it.
TEST_F(HeadlessRun, ShotDownEnemiesCountInTheScoreAndTheCounters) {
    std::string script = KeepTheGameGoing(65);
    for (int k = 0; k < 120; ++k) {
        const double t = 4 + k * 0.5;
        script += "at " + std::to_string(t) + " key down Space\nat " + std::to_string(t + 0.1) + " key up Space\n";
    }
    auto file = Write("fire.txt", script);
    auto r = Run("--seed 2 --world 1 --level 1 --run-for 65 --script '" + file.string() + "' --dump-state '" +
                 (dir / "out.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json dump = Json::parse(Read(dir / "out.json"));
    const Json& g = dump["state"]["GameLevelProgress"];
    const int kills = g["FirstAIDead"].get<int>() + g["SecondAIDead"].get<int>() + g["ThirdAIDead"].get<int>() +
                      g["FourthAIDead"].get<int>();
    EXPECT_GE(kills, 1);
    int taken = 0;
    for (const Json& bonus : dump["state"]["BonusesManager"]["bonuses"]) taken += bonus["playerPicked"].get<bool>();
    EXPECT_EQ(g["score"], 100 * g["FirstAIDead"].get<int>() + 200 * g["SecondAIDead"].get<int>() +
                              300 * g["ThirdAIDead"].get<int>() + 400 * g["FourthAIDead"].get<int>() + 500 * taken);
    EXPECT_EQ(g["aiCount"], 20 - kills);
    EXPECT_EQ(g["AIAlive"], g["AIalreadySpawned"].get<int>() - kills);
}

// --debug-ai: every pursuing enemy's weight map shows as labels.
TEST_F(HeadlessRun, DebugAiShowsTheWeightMapLabels) {
    for (bool debug : {false, true}) {
        auto r = Run(std::string("--seed 4 --world 1 --level 1 --run-for 22 ") + (debug ? "--debug-ai " : "") +
                     "--dump-state '" + (dir / "out.json").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        Json dump = Json::parse(Read(dir / "out.json"));
        EXPECT_EQ(dump["state"]["AIMovement"]["sadasd"].empty(), !debug) << debug;
        EXPECT_EQ(dump["state"]["AIMovement"]["debugAI"], debug);
    }
}

}  // namespace mirello

namespace mirello {

// Headless frames are drawn only for a screenshot; drawing every frame must not change a thing.
// The run drives, turns and shoots bricks, so tank and blast animations, bullets and sounds are
// all under way when it is dumped and photographed.
TEST_F(HeadlessRun, DrawingOnlyForScreenshotsChangesNoDumpAndNoPixel) {
    auto run = [&](const std::string& name, const std::string& env) {
        fs::path out = dir / name;
        fs::create_directories(out);
        // Both runs start from the same stored settings: each counts itself as a start of the game.
        fs::remove_all(dir / "data");
        auto script = Write(name + ".txt",
                            "at 1.5 key down Up\n"
                            "at 2.25 key up Up\n"
                            "at 2.3 key down Space\n"
                            "at 2.35 key up Space\n"
                            "at 2.4 screenshot " +
                                (out / "flying.png").string() +
                                "\n"
                                "at 2.4 dump " +
                                (out / "flying.json").string() +
                                "\n"
                                "at 3 key down Space\n"
                                "at 3.05 key up Space\n"
                                "at 3.5 key down Right\n"
                                "at 3.6 screenshot " +
                                (out / "blast.png").string() +
                                "\n"
                                "at 3.6 dump " +
                                (out / "blast.json").string() +
                                "\n"
                                "at 3.75 key up Right\n");
        auto r = Run("--seed 5 --world 1 --level 1 --script '" + script.string() + "' --run-for 4.5 --dump-state '" +
                         (out / "end.json").string() + "' --screenshot '" + (out / "end.png").string() + "'",
                     env);
        EXPECT_EQ(r.status, 0) << r.err;
        return out;
    };
    fs::path every = run("every", "MIRELLO_DRAW_EVERY_FRAME=1 ");
    fs::path onDemand = run("demand", "");
    std::vector<Picture> shots;
    for (const char* name : {"flying", "blast", "end"}) {
        std::string dump = Read(every / (std::string(name) + ".json"));
        EXPECT_FALSE(dump.empty()) << name;
        EXPECT_EQ(dump, Read(onDemand / (std::string(name) + ".json"))) << name;
        auto a = Picture::LoadPng(every / (std::string(name) + ".png"));
        auto b = Picture::LoadPng(onDemand / (std::string(name) + ".png"));
        ASSERT_TRUE(a && b) << name;
        ASSERT_EQ(a->Width(), b->Width());
        ASSERT_EQ(a->Height(), b->Height());
        EXPECT_TRUE(a->TopDownPixels() == b->TopDownPixels()) << name;
        shots.push_back(*b);
    }
    // Each screenshot shows its own moment, not a frame left over from before.
    EXPECT_FALSE(shots[0].TopDownPixels() == shots[1].TopDownPixels());
    EXPECT_FALSE(shots[1].TopDownPixels() == shots[2].TopDownPixels());
}

}  // namespace mirello

namespace mirello {

// The script's focus events go through the window's event queue, offscreen as well.
TEST_F(HeadlessRun, AScriptedFocusLossFreezesUntilThePauseButton) {
    auto script = Write("focus.txt",
                        "at 3.5 focus lost\n"
                        "at 3.6 focus gained\n"
                        "at 4 dump " +
                            (dir / "frozen.json").string() +
                            "\n"
                            "at 4.1 press PauseButton\n"
                            "at 4.5 dump " +
                            (dir / "resumed.json").string() + "\nat 4.6 quit\n");
    // No advert: one would hold the game under it (the pause button asks for one).
    auto r = Run("--world 1 --level 1 --ads no-fill --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json frozen = Json::parse(Read(dir / "frozen.json"));
    EXPECT_EQ(frozen["time"]["timeScale"], 0.0);
    // The notice comes with the next frame's input, and that frame still runs.
    const double frozenAt = 3.5 + 1.0 / 60;
    EXPECT_NEAR(frozen["time"]["gameTime"].get<double>(), frozenAt, 1e-4);
    Json resumed = Json::parse(Read(dir / "resumed.json"));
    EXPECT_EQ(resumed["time"]["timeScale"], 1.0);
    EXPECT_NEAR(resumed["time"]["gameTime"].get<double>(), frozenAt + 0.4, 1e-4);
}

}  // namespace mirello

namespace mirello {
namespace {
using HeadlessBonuses = HeadlessRun;

// A bonus laid on the player's tank by the script is taken at once; the dump shows it taken and
// its effect, with the tank's shields and carried bonuses.
TEST_F(HeadlessBonuses, AScriptedBonusIsTakenAndTheDumpShowsIt) {
    auto script = Write("life.txt",
                        "at 2 bonus Bonus_Life 288 16\n"
                        "at 2.5 bonus Bonus_Korablik 288 16\n"
                        "at 3 dump " +
                            (dir / "out.json").string() + "\n");
    auto r = Run("--seed 4 --world 1 --level 1 --run-for 3 --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json dump = Json::parse(Read(dir / "out.json"));
    const Json& state = dump["state"];
    EXPECT_EQ(state["GameLevelProgress"]["playerLifes"], 4);
    EXPECT_EQ(state["GameLevelProgress"]["score"], 1000);
    const Json& bonuses = state["BonusesManager"]["bonuses"];
    ASSERT_EQ(bonuses.size(), 2u);
    EXPECT_EQ(bonuses[0]["type"], 3);
    EXPECT_EQ(bonuses[0]["playerPicked"], true);
    EXPECT_EQ(bonuses[0]["position"], (Json{3500, 3500, 0}));
    EXPECT_EQ(bonuses[0]["active"], true);
    EXPECT_EQ(bonuses[1]["type"], 7);
    const Json& player = state["PlayerTrigger"]["player"];
    EXPECT_EQ(player["korablikOn"], true);
    EXPECT_EQ(player["invul"], true);
    EXPECT_EQ(player["freezePlayer"], false);
    EXPECT_EQ(player["pistoleteOn"], false);
    EXPECT_EQ(dump["settings"]["Korablik"], 1);
}

// With one life and nothing to hold the enemies off, the level is lost through its watcher: the
// last life or the base goes, and the world reads "0" until the game-over screens hand back.
TEST_F(HeadlessBonuses, TheLastLifeOrTheBaseEndsTheLevel) {
    std::string script = "at 0 set GameLevelProgress.playerLifes 1\n";
    for (int t = 5; t <= 40; ++t)
        script += "at " + std::to_string(t) + " dump " + (dir / ("d" + std::to_string(t) + ".json")).string() + "\n";
    auto file = Write("one.txt", script);
    auto r = Run("--seed 4 --world 1 --level 1 --run-for 40 --script '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    bool lost = false;
    for (int t = 5; t <= 40 && !lost; ++t) {
        const Json dump = Json::parse(Read(dir / ("d" + std::to_string(t) + ".json")));
        const Json& g = dump["state"]["GameLevelProgress"];
        lost = g["playerLifes"] == -1 && g["gameOverState"] == true && g["currWorld"] == "0" && g["lastWorld"] == "1";
    }
    EXPECT_TRUE(lost);
}

TEST_F(HeadlessBonuses, ABadSettingStopsTheRunBeforeAnythingRuns) {
    for (const char* line : {"at 1 set GameLevelProgress.lives 3", "at 1 set Nobody.x 3",
                             "at 1 set GameLevelProgress.playerLifes many", "at 1 bonus 9 0 0"}) {
        fs::remove_all(dir / "data");
        auto script = Write("bad.txt", std::string("at 0.5 dump /dev/null\n") + line + "\n");
        auto r = Run("--script '" + script.string() + "' --run-for 1");
        EXPECT_EQ(r.status, 2) << line << ": " << r.err;
        EXPECT_NE(r.err.find("script error: line 2"), std::string::npos) << line << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << line << ": nothing may be set up";
    }
}

}  // namespace

// The menus by keys through the executable: a focus loss and P, the back key's question, the level
// choice's cursor and Return starting the level afresh.
TEST_F(HeadlessRun, TheMenusAnswerTheKeys) {
    std::string script;
    // Times from the level's start: its start screen takes two seconds.
    auto at = [&](double t, const std::string& command) {
        script += "at " + std::to_string(t + 2) + " " + command + "\n";
    };
    auto key = [&](double t, const std::string& k) {
        at(t, "key down " + k);
        at(t + 0.05, "key up " + k);
    };
    auto dump = [&](double t, const std::string& name) { at(t, "dump " + (dir / (name + ".json")).string()); };
    at(1.2, "focus lost");
    dump(1.3, "focus");
    key(1.4, "P");
    dump(1.6, "resumed");
    key(1.8, "Escape");
    dump(1.9, "leave");
    at(2.0, "press No");
    at(2.1, "press ChangeLevel");
    key(2.2, "Left");
    dump(2.3, "choice");
    key(2.4, "Right");
    key(2.5, "Return");
    dump(2.7, "restart");
    at(2.8, "quit");
    // No advert: P asks for one, and it would take the keys that follow.
    auto r = Run("--world 1 --level 1 --ads no-fill --script '" + Write("menus.txt", script).string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto state = [&](const std::string& name) { return Json::parse(Read(dir / (name + ".json"))); };
    struct Expect {
        const char* dump;
        const char* menu;
        bool paused;
        double timeScale;
    } expects[] = {{"focus", "Closed", true, 0},
                   {"resumed", "Closed", false, 1},
                   {"leave", "LeaveConfirmation", true, 0},
                   {"choice", "LevelChoice", true, 0},
                   {"restart", "Closed", false, 1}};
    for (auto& e : expects) {
        Json d = state(e.dump);
        EXPECT_EQ(d["state"]["MenuNavigate"]["menu"], e.menu) << e.dump;
        EXPECT_EQ(d["state"]["MenuNavigate"]["paused"], e.paused) << e.dump;
        EXPECT_EQ(d["time"]["timeScale"], e.timeScale) << e.dump;
    }
    EXPECT_EQ(state("choice")["state"]["MenuNavigate"]["currLevelSelected"], 36);
    EXPECT_EQ(state("choice")["state"]["GameLevelProgress"]["LevelSelected"], false);
    Json restart = state("restart");
    EXPECT_EQ(restart["state"]["MenuNavigate"]["currLevelSelected"], 1);
    EXPECT_EQ(restart["state"]["GameLevelProgress"]["LevelSelected"], true);
    EXPECT_EQ(restart["state"]["GameLevelProgress"]["currLevel"], 1);
    EXPECT_EQ(restart["state"]["GameLevelProgress"]["playerLifes"], 3);
}

}  // namespace mirello

namespace mirello {

// From a level to the start menu by its menu, then its exit: asked, answered by keys, the run ends
// at once with status 0 and the settings are in the store for the next run.
TEST_F(HeadlessRun, TheStartMenusExitQuitsCleanly) {
    auto script = Write("exit.txt",
                        "at 3.5 press MenuButton\n"
                        "at 3.6 press ChangeLevel\n"
                        "at 3.7 press 36\n"
                        "at 4.6 press Sound\n"
                        "at 4.7 press Exit\n"
                        "at 4.9 key down Down\nat 4.95 key up Down\n"
                        "at 5.0 key down Right\nat 5.05 key up Right\n"
                        "at 5.1 key down Return\nat 5.15 key up Return\n");
    auto r = Run("--world 1 --level 1 --run-for 20 --script '" + script.string() + "' --dump-state '" +
                 (dir / "end.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json end = Json::parse(Read(dir / "end.json"));
    EXPECT_LT(end["time"]["realTime"].get<double>(), 5.5) << "the run ended at the answer";
    EXPECT_EQ(end["state"]["MenuNavigate"]["menu"], "QuitQuestion");
    // The next run reads what this one stored.
    ASSERT_EQ(Run("--run-for 0.1 --dump-state '" + (dir / "next.json").string() + "'").status, 0);
    EXPECT_EQ(Json::parse(Read(dir / "next.json"))["settings"]["Sound"], "00");
}

// The world choice as a player opens it with --menu: the carousel, a cartridge pressed, and the
// drop of the chosen world's cartridge on the cartridge camera before the level choice.
TEST_F(HeadlessRun, MenuFlagOpensTheWorldChoiceAndTheChosenCartridgeDropsIn) {
    fs::path carousel = dir / "carousel.png", drop = dir / "drop.png", end = dir / "end.json";
    fs::path script = Write("s.txt", "at 1.2 screenshot " + carousel.string() + "\nat 1.3 press RightArrow\n" +
                                         "at 2.5 press Cartridge4\nat 3.7 screenshot " + drop.string() +
                                         "\nat 5.5 dump " + end.string() + "\nat 5.6 quit\n");
    // No advert: the cartridge asks for one, and the drop would wait beneath it.
    auto r = Run("--menu --ads no-fill --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto count = [](const Picture& p, Color32 colour) {
        size_t n = 0;
        // Near the colour: the menus may dim what lies under them.
        auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 30; };
        for (const Color32& c : p.TopDownPixels())
            n += near(c.r, colour.r) && near(c.g, colour.g) && near(c.b, colour.b);
        return n;
    };
    const Color32 grey{0x7c, 0x84, 0x94, 255}, red{0x7c, 0x32, 0x22, 255}, blue{0x2f, 0x66, 0xbe, 255},
        olive{0x6f, 0x8a, 0x3c, 255};
    auto first = Picture::LoadPng(carousel);
    ASSERT_TRUE(first.has_value());
    // The first three cartridges' bodies (the menus around them have colours of their own).
    for (Color32 body : {grey, red, blue}) EXPECT_GT(count(*first, body), 2000u);

    auto dropped = Picture::LoadPng(drop);
    ASSERT_TRUE(dropped.has_value());
    // The cartridge camera's band across the middle of the screen, black above it, and the
    // chosen fourth world's cartridge in it with its neighbours on the shelf.
    EXPECT_GT(count(*dropped, {26, 20, 44, 255}), 1280u * 200);
    EXPECT_LE(dropped->GetPixel(100, 2).r, 12) << "black beside the banner";
    EXPECT_GT(count(*dropped, olive), 1000u);
    EXPECT_GT(count(*dropped, blue), 500u);

    Json dump = Json::parse(Read(end));
    EXPECT_EQ(dump["state"]["CartridgeMove"]["currCartridge"], 2);
    EXPECT_EQ(dump["state"]["GameLevelProgress"]["currWorld"], "4");
    EXPECT_EQ(dump["state"]["GameLevelProgress"]["WordSelected"], true);
    EXPECT_EQ(dump["screen"], "levelChoice");
    bool mainCamera = false;
    for (const Json& o : dump["objects"])
        if (o["name"] == "Main Camera") mainCamera = o["activeInHierarchy"];
    EXPECT_TRUE(mainCamera);  // back on the main view once the drop is over
}

}  // namespace mirello

namespace mirello {

// A script's keys take the keyboard's path through the desktop's event queue: the window's own
// shortcuts answer them (F11 and Alt+Enter turn fullscreen on and off, and that Enter is not the
// game's), every other key reaches the game in the frame it always did.
TEST_F(HeadlessRun, ScriptKeysTakeTheKeyboardsPath) {
    struct Case {
        const char* what;
        const char* keys;  // script lines from 1 s on
        bool fullscreen;
        const char* screen;
    } cases[] = {
        {"F11", "at 1 key down F11\nat 1.1 key up F11\n", true, "worldChoice"},
        {"F11 twice", "at 1 key down F11\nat 1.1 key up F11\nat 1.2 key down F11\nat 1.3 key up F11\n", false,
         "worldChoice"},
        {"Alt+Enter", "at 1 key down Alt\nat 1.1 key down Return\nat 1.2 key up Return\nat 1.3 key up Alt\n", true,
         "worldChoice"},
        {"Alt after Enter is no shortcut", "at 1 key down Return\nat 1 key down Alt\nat 1.1 key up Return\n", false,
         "levelChoice"},
        {"Enter after Alt is let go", "at 1 key down Alt\nat 1.1 key up Alt\nat 1.2 key down Return\n", false,
         "levelChoice"},
        {"Enter alone picks the highlighted world", "at 1 key down Return\nat 1.1 key up Return\n", false,
         "levelChoice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        const fs::path end = dir / "end.json";
        auto script = Write("keys.txt", std::string(c.keys) + "at 2 dump " + end.string() + "\nat 2.1 quit\n");
        auto r = Run("--menu --ads no-fill --script '" + script.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        Json dump = Json::parse(Read(end));
        EXPECT_EQ(dump["window"]["fullscreen"], c.fullscreen);
        EXPECT_EQ(dump["screen"], c.screen);
    }

    // The frame a key reaches is the one after its time, as before: Enter at 1 s picks the
    // first world in frame 61.
    const fs::path before = dir / "before.json", after = dir / "after.json";
    auto script = Write("frame.txt", "at 1 key down Return\nat 1 dump " + before.string() + "\nat 1.0166 dump " +
                                         after.string() + "\nat 1.1 quit\n");
    auto r = Run("--menu --ads no-fill --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Json first = Json::parse(Read(before)), second = Json::parse(Read(after));
    EXPECT_EQ(first["time"]["frame"], 60);
    EXPECT_TRUE(first["state"]["GameLevelProgress"]["currWorld"].is_null());
    EXPECT_EQ(second["time"]["frame"], 61);
    EXPECT_EQ(second["state"]["GameLevelProgress"]["currWorld"], "1");
}

}  // namespace mirello

namespace mirello {

// The world choice as a player meets it with the keys: the first world's cartridge is framed from
// the start, Enter picks what is framed, and past the three on screen the carousel slides.
TEST_F(HeadlessRun, TheWorldChoiceFramesTheFirstWorldAndEnterPicksTheFramedOne) {
    const fs::path shot = dir / "start.png";
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        const char* world;
        int position;
    } cases[] = {
        {"Enter at once", {}, "1", 1},
        {"Right Right Enter", {"Right", "Right"}, "3", 1},
        {"one past the right end", {"Right", "Right", "Right"}, "4", 2},
        {"up to Sound and back down", {"Right", "Up", "Down"}, "2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        std::string script = "at 1 screenshot " + shot.string() + "\n";
        double t = 1.1;
        for (const char* k : c.keys) {
            script += "at " + std::to_string(t) + " key down " + k + "\nat " + std::to_string(t + 0.05) + " key up " +
                      k + "\n";
            t += 0.1;
        }
        const fs::path end = dir / "end.json";
        script += "at " + std::to_string(t) + " key down Return\nat " + std::to_string(t + 0.5) + " dump " +
                  end.string() + "\nat " + std::to_string(t + 0.6) + " quit\n";
        auto r = Run("--menu --ads no-fill --script '" + Write("keys.txt", script).string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        Json dump = Json::parse(Read(end));
        EXPECT_EQ(dump["state"]["GameLevelProgress"]["currWorld"], c.world);
        EXPECT_EQ(dump["state"]["CartridgeMove"]["currCartridge"], c.position);
        EXPECT_EQ(dump["screen"], "levelChoice");
    }

    // The frame is drawn round the first cartridge (left of the middle) and nowhere else.
    auto picture = Picture::LoadPng(shot);
    ASSERT_TRUE(picture.has_value());
    const Color32 frame{255, 214, 51, 255};
    auto framed = [&](int x0, int x1) {
        int n = 0;
        const auto& pixels = picture->TopDownPixels();
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const Color32& p = pixels[static_cast<size_t>(y) * picture->Width() + x];
                n += p.r == frame.r && p.g == frame.g && p.b == frame.b;
            }
        return n;
    };
    const int w = picture->Width();
    EXPECT_GT(framed(w / 8, w * 3 / 8), 1000);
    EXPECT_EQ(framed(w * 3 / 8, w * 5 / 8), 0);
    EXPECT_EQ(framed(w * 5 / 8, w * 7 / 8), 0);
}

// The base falls to the player's own bullets while the tank lives: the GAME OVER caption and, with
// a record, the HIGH SCORE caption are drawn on a field the tank has left.
TEST_F(HeadlessRun, TheCaptionsAfterAFallenBaseShowNoTank) {
    struct Case {
        const char* screen;
        int score;
    } cases[] = {{"gameOver", 0}, {"hiScore", 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::string script =
            "at 3.5 key down Right\n"  // after the entrance second: face the base's wall
            "at 3.62 key up Right\n";
        for (int k = 0; k < 6; ++k) {
            const double t = 3.8 + 0.5 * k;
            script += "at " + std::to_string(t) + " key down Space\nat " + std::to_string(t + 0.05) + " key up Space\n";
        }
        script += "at 3 set GameLevelProgress.score " + std::to_string(c.score) + "\n";
        for (int t = 8; t <= 26; ++t)
            script +=
                "at " + std::to_string(t) + " dump " + (dir / ("d" + std::to_string(t) + ".json")).string() + "\n";
        fs::remove_all(dir / "data");
        auto file = Write("base.txt", script);
        auto r = Run("--seed 3 --world 1 --level 1 --ads no-fill --run-for 26 --script '" + file.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        int seen = 0;
        for (int t = 8; t <= 26; ++t) {
            const Json dump = Json::parse(Read(dir / ("d" + std::to_string(t) + ".json")));
            if (dump["screen"] != c.screen) continue;
            ++seen;
            for (const Json& o : dump["objects"]) {
                if (o["name"] == "PlayerTank") {
                    EXPECT_FALSE(o["activeInHierarchy"].get<bool>()) << "at " << t << " s";
                }
            }
        }
        EXPECT_GT(seen, 0) << "the run reached the caption";
    }
}
}  // namespace mirello
