#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "RunHarness.hpp"
#include "platform/core/Json.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace mirello {
namespace fs = std::filesystem;
namespace {
class SturdyRun : public testing::ExeRun {
protected:
    Json DumpOf(const fs::path& file) { return Json::parse(Read(file)); }
};

// A process id that was in use a moment ago and is not now.
pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string At(double t, const std::string& command) { return "at " + std::to_string(t) + " " + command + "\n"; }

// Level 1 with the player at its start, firing up its column every half second from the fourth
// second on; its base wall renewed by a base defence on the tank every 20 s from `shieldFrom` on.
std::string HoldTheBaseAndFire(double seconds, double shieldFrom = 2.5) {
    std::string s;
    for (double t = shieldFrom; t < seconds; t += 20.1) s += At(t, "bonus Base_Defense 288 16");
    for (double t = 4; t < seconds; t += 0.5) s += At(t, "key down Space") + At(t + 0.1, "key up Space");
    return s;
}
}  // namespace

// Outputs go through a temporary file beside the target; a kill mid-write leaves it. The next
// start removes those of processes that are gone from the data folder and from the folders it
// writes its outputs to, and nothing else.
TEST_F(SturdyRun, LeftTemporaryOutputsOfGoneRunsAreRemovedAtStart) {
    const std::string gone = std::to_string(GonePid()), live = std::to_string(::getpid());
    for (const char* folder : {"out", "scripted", "elsewhere"}) fs::create_directories(dir / folder);
    struct Entry {
        fs::path path;
        bool removed;
    } entries[] = {
        {dir / "data" / (".mirello-" + gone + "-3.part"), true},
        {dir / "out" / (".mirello-" + gone + "-0.part"), true},
        {dir / "scripted" / (".mirello-" + gone + "-12.part"), true},
        {dir / "data" / (".mirello-" + live + "-0.part"), false},       // a live process's
        {dir / "elsewhere" / (".mirello-" + gone + "-0.part"), false},  // no output goes there
        {dir / "data" / ("mirello-" + gone + "-1.part"), false},        // not the writer's names
        {dir / "data" / (".mirello-" + gone + "-1.partial"), false},
        {dir / "data" / (".mirello-" + gone + "-x.part"), false},
        {dir / "data" / (".mirello-" + gone + ".part"), false},
        {dir / "data" / (".mirello--" + gone + "-1.part"), false},
    };
    for (const Entry& e : entries) std::ofstream(e.path) << "half an output";
    // A folder or a link of such a name is not a writer's leftover.
    const fs::path folder = dir / "data" / (".mirello-" + gone + "-4.part");
    const fs::path link = dir / "out" / (".mirello-" + gone + "-5.part");
    fs::create_directory(folder);
    fs::create_symlink(dir / "elsewhere" / (".mirello-" + gone + "-0.part"), link);

    const auto script = Write("s.txt", At(0.5, "dump " + (dir / "scripted" / "mid.json").string()));
    auto r = Run("--run-for 1 --script '" + script.string() + "' --dump-state '" + (dir / "out" / "end.json").string() +
                 "'");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), !e.removed) << e.path;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(dir / "out" / "end.json"));
    EXPECT_TRUE(fs::exists(dir / "scripted" / "mid.json"));
}

// The playtest aid's points and lives can be set to the top of 32 bits; the points of kills and
// bonuses, and a life bonus, then leave them there rather than turning them negative.
TEST_F(SturdyRun, PointsAndLivesStayAtTheTopOfTheirRange) {
    std::string script = At(0, "set GameLevelProgress.score 2147483647") +
                         At(0, "set GameLevelProgress.playerLifes 2147483647") + At(2.3, "bonus Bonus_Life 288 16") +
                         At(2.8, "dump " + (dir / "life.json").string()) + HoldTheBaseAndFire(65, 3.1);
    auto file = Write("fire.txt", script);
    auto r = Run("--seed 2 --world 1 --level 1 --run-for 65 --script '" + file.string() + "' --dump-state '" +
                 (dir / "out.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json life = DumpOf(dir / "life.json");
    ASSERT_EQ(life["state"]["BonusesManager"]["bonuses"].size(), 1u);
    EXPECT_EQ(life["state"]["BonusesManager"]["bonuses"][0]["playerPicked"], true);
    EXPECT_EQ(life["state"]["GameLevelProgress"]["playerLifes"], INT32_MAX);
    EXPECT_EQ(life["state"]["GameLevelProgress"]["score"], INT32_MAX);

    const Json end = DumpOf(dir / "out.json");
    const Json& g = end["state"]["GameLevelProgress"];
    const int kills = g["FirstAIDead"].get<int>() + g["SecondAIDead"].get<int>() + g["ThirdAIDead"].get<int>() +
                      g["FourthAIDead"].get<int>();
    EXPECT_GE(kills, 1) << "kills that score are the point of this run";
    EXPECT_EQ(g["score"], INT32_MAX);
}

// A bad value for a field stops the run before it starts, as any bad line of a script does.
TEST_F(SturdyRun, AValueAFieldCannotHoldStopsTheRun) {
    for (const char* line : {"at 1 set GameLevelProgress.aiCount 21", "at 1 set GameLevelProgress.AIAlive -1",
                             "at 1 set PlayerController.playerY 2147483647"}) {
        SCOPED_TRACE(line);
        const fs::path never = dir / "never.json";
        auto script = Write("bad.txt", At(0, "dump " + never.string()) + line + "\n");
        auto r = Run("--world 1 --level 1 --run-for 2 --script '" + script.string() + "'");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(LinesWith(r.err, "script error: line 2"), 1) << r.err;
        EXPECT_FALSE(fs::exists(never));
    }
}

// The level's list of explosions holds each one while it stands, and lets it go with it.
TEST_F(SturdyRun, TheExplosionListHoldsTheLiveExplosionsOnly) {
    std::string script = HoldTheBaseAndFire(45) + At(0, "set GameLevelProgress.playerLifes 1000");
    std::vector<fs::path> dumps;
    for (double t = 10; t <= 44; t += 4.25) {
        dumps.push_back(dir / ("at" + std::to_string(dumps.size()) + ".json"));
        script += At(t, "dump " + dumps.back().string());
    }
    auto file = Write("fire.txt", script);
    auto r = Run("--seed 2 --world 1 --level 1 --run-for 45 --script '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    size_t seen = 0;
    for (const fs::path& d : dumps) {
        SCOPED_TRACE(d.filename().string());
        const Json dump = DumpOf(d);
        std::set<int> blows;
        for (const Json& o : dump["objects"])
            if (o["tag"] == "Blow") blows.insert(o["id"].get<int>());
        std::set<int> listed;
        for (const Json& id : dump["state"]["AITrigger"]["blowList"]) {
            ASSERT_TRUE(id.is_number()) << "a gone explosion left in the list: " << dump["state"]["AITrigger"].dump();
            listed.insert(id.get<int>());
        }
        EXPECT_EQ(listed.size(), dump["state"]["AITrigger"]["blowList"].size()) << "each once";
        EXPECT_EQ(listed, blows);
        seen += listed.size();
    }
    EXPECT_GT(seen, 0u) << "the run is to make explosions";
}

// A script that changes the focus faster than frames take the changes fills the desktop's queue:
// one line says so, with the desktop's own reason.
TEST_F(SturdyRun, AFloodOfFocusChangesIsReportedOnce) {
    std::string script;
    for (int k = 0; k < 70000; ++k) script += k % 2 ? "at 0 focus gained\n" : "at 0 focus lost\n";
    script += At(0.5, "dump " + (dir / "out.json").string());
    auto file = Write("flood.txt", script);
    auto r = Run("--run-for 1 --script '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(LinesWith(r.err, "focus change"), 1) << r.err.substr(0, 2000);
    EXPECT_EQ(LinesWith(r.err, "queue is full"), 1) << r.err.substr(0, 2000);
    EXPECT_EQ(LinesWith(r.err, "no window"), 0) << r.err.substr(0, 2000);
    EXPECT_TRUE(fs::exists(dir / "out.json"));
}

// The dump's "ads" section: the facade's start flags, the configuration in force and its ad
// manager, or null without a facade; and the local ad network.
TEST_F(SturdyRun, TheDumpHasTheAdsSection) {
    struct Case {
        const char* what;
        std::string args;
        bool facade;
        const char* fill;
    } cases[] = {
        {"a plain start past the splash", "--ads fill --run-for 8", true, "fill"},
        {"a playtest without fill", "--ads no-fill --world 2 --level 3 --run-for 3", true, "no fill"},
        {"the showcase, which makes no facade", "--ads offline --showcase --run-for 1", false, "offline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(dir / "data" / SettingsStore::kFileName));
            store.SetInt("Accepted", 1);
        }
        auto r = Run(c.args + " --seed 5 --dump-state '" + (dir / "out.json").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json dump = DumpOf(dir / "out.json");
        ASSERT_TRUE(dump.contains("ads"));
        const Json& ads = dump["ads"];
        ASSERT_TRUE(ads["network"].is_object()) << ads.dump();
        for (const char* kind : {"banner", "interstitial", "reward"}) EXPECT_EQ(ads["network"]["fill"][kind], c.fill);
        EXPECT_TRUE(ads["network"]["requests"].is_number());
        if (!c.facade) {
            EXPECT_TRUE(ads["API"].is_null()) << ads.dump();
            continue;
        }
        ASSERT_TRUE(ads["API"].is_object()) << ads.dump();
        EXPECT_EQ(ads["API"]["IsConfigInitCompleted"], true);
        EXPECT_TRUE(ads["API"]["apiInfor"].is_object());
        EXPECT_TRUE(ads["API"]["adManager"].is_object());
        EXPECT_GE(ads["network"]["requests"].get<int>(), 1) << "the facade asks for its adverts";
    }
}

}  // namespace mirello
