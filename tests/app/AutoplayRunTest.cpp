#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "RunHarness.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {
// Runs of the real executable that the bot plays, from the first level's start screen.
class AutoplayRun : public testing::ExeRun {
protected:
    static constexpr const char* kLevel = "--world 1 --level 1 --ads no-fill";

    // A run whose stdout (the bot's lines) is kept too.
    Result Play(const std::string& args, std::string* out) {
        const auto file = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (dir / "data").string() +
                                "' " + args + " 2>'" + err.string() + "' >'" + file.string() + "'";
        const int raw = std::system(cmd.c_str());
        *out = Read(file);
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(err)};
    }
    Json Dump(const std::string& name) {
        const std::string text = Read(dir / name);
        return text.empty() ? Json() : Json::parse(text);
    }
    const Json* Object(const Json& dump, const std::string& name) {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
};

// With this seed the bot clears the level on its first try; without the bot nothing moves.
TEST_F(AutoplayRun, TheBotClearsTheFirstLevel) {
    std::string out;
    auto r = Play(std::string(kLevel) + " --seed 1 --autoplay --autoplay-levels 1 --run-for 400 --dump-state '" +
                      (dir / "won.json").string() + "'",
                  &out);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json won = Dump("won.json");
    ASSERT_FALSE(won.is_null());
    EXPECT_EQ(LinesWith(out, "autoplay: world 1 level 1 won"), 1) << out;
    EXPECT_EQ(LinesWith(out, "autoplay:"), 1) << out;
    EXPECT_EQ(won["state"]["GameLevelProgress"]["currLevel"], 2) << "the next level is on its way";
    EXPECT_EQ(won["settings"]["11"], 1) << "the level's own key stores the win";
    EXPECT_GE(won["settings"]["PassedLevelsInt"].get<int>(), 1);
    EXPECT_LT(won["time"]["gameTime"].get<double>(), 399) << "the run ended with the level, not the clock";

    // The same start, no bot: the twenty enemies are still to come.
    r = Run(std::string(kLevel) + " --seed 2 --run-for 60 --dump-state '" + (dir / "idle.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(Dump("idle.json")["state"]["GameLevelProgress"]["aiCount"].get<int>(), 15);
}

TEST_F(AutoplayRun, TheSameSeedPlaysTheSameGame) {
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        const auto file = dir / ("run" + std::to_string(i) + ".json");
        auto r = Run(std::string(kLevel) + " --seed 7 --autoplay --run-for 30 --dump-state '" + file.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        dumps[i] = Read(file);
        // Each from a first start, as the first found no stored counters.
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
    }
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "two runs of one seed differ";
    // And the bot did play: the tank left its start cell and shots were fired.
    const Json dump = Json::parse(dumps[0]);
    EXPECT_NE(dump["state"]["PlayerController"]["playerY"], 1);
}

// A key or button the bot did not press is a person's: the bot lets go at once and for good, so
// the tank stands where the person left it.
TEST_F(AutoplayRun, APersonsPressHandsTheGameBack) {
    for (const std::string key : {"Left", "Space", "W", "GamepadA"}) {
        SCOPED_TRACE(key);
        const auto at10 = dir / "at10.json", at12 = dir / "at12.json";
        Write("hand.txt", "at 8 key down " + key + "\nat 8.05 key up " + key + "\nat 10 dump " + at10.string() +
                              "\nat 12 dump " + at12.string() + "\n");
        std::string out;
        auto r = Play(
            std::string(kLevel) + " --seed 3 --autoplay --run-for 12.1 --script '" + (dir / "hand.txt").string() + "'",
            &out);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json a = Dump("at10.json"), b = Dump("at12.json");
        ASSERT_FALSE(a.is_null());
        EXPECT_EQ(LinesWith(out, "autoplay: handed back at frame 481"), 1) << "the frame the press reached\n" << out;
        const Json* tankA = Object(a, "PlayerTank");
        const Json* tankB = Object(b, "PlayerTank");
        ASSERT_TRUE(tankA && tankB);
        EXPECT_EQ((*tankA)["position"], (*tankB)["position"]) << "the tank drives on without a hand";
    }
    // Unpressed, the bot is still at it: the tank moves between the same moments.
    Write("none.txt",
          "at 10 dump " + (dir / "at10.json").string() + "\nat 12 dump " + (dir / "at12.json").string() + "\n");
    std::string out;
    auto r =
        Play(std::string(kLevel) + " --seed 3 --autoplay --run-for 12.1 --script '" + (dir / "none.txt").string() + "'",
             &out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LinesWith(out, "handed back"), 0) << out;
    EXPECT_NE((*Object(Dump("at10.json"), "PlayerTank"))["position"],
              (*Object(Dump("at12.json"), "PlayerTank"))["position"]);
}

TEST_F(AutoplayRun, ARecordedRunReplaysToTheSameDump) {
    const std::string level = std::string(kLevel) + " --seed 5";
    auto r = Run(level + " --autoplay --run-for 40 --record '" + (dir / "rec.txt").string() + "' --dump-state '" +
                 (dir / "played.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recording = Read(dir / "rec.txt");
    EXPECT_GT(LinesWith(recording, "key down"), 10) << recording.substr(0, 400);
    EXPECT_EQ(LinesWith(recording, "--autoplay"), 0) << "the replay is driven by the inputs alone";
    EXPECT_EQ(LinesWith(recording, "# recorded seed 5"), 1);
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    r = Run(level + " --script '" + (dir / "rec.txt").string() + "' --dump-state '" + (dir / "replayed.json").string() +
            "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string played = Read(dir / "played.json"), replayed = Read(dir / "replayed.json");
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(played == replayed) << "the replay went another way";
    EXPECT_NE(Json::parse(played)["state"]["PlayerController"]["playerY"], 1) << "the tank was driven";

    for (const std::string& other :
         {std::string(kLevel) + " --seed 6", std::string("--world 1 --level 2 --seed 5"), std::string(kLevel)}) {
        SCOPED_TRACE(other);
        r = Run(other + " --script '" + (dir / "rec.txt").string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("the recording was made with --seed 5"), std::string::npos) << r.err;
    }
}

// A bot run whose recording holds no input has lost what drove it: the run fails and says so.
// (Ended on the start screen, before the bot's first press.)
TEST_F(AutoplayRun, ABotRunRecordedWithoutInputFails) {
    auto r =
        Run(std::string(kLevel) + " --seed 5 --autoplay --run-for 1 --record '" + (dir / "empty.txt").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the recording of the bot's run holds no input"), std::string::npos) << r.err;
    // The same run played on records its presses and succeeds.
    r = Run(std::string(kLevel) + " --seed 5 --autoplay --run-for 4 --record '" + (dir / "full.txt").string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(LinesWith(Read(dir / "full.txt"), "key down"), 0);
}

// Levels where an enemy at the middle spawn point could shoot straight down an open lane to the
// base ring: the bot never won them at any of eight seeds. With the lane broken by steel it wins
// them at some seeds, as it does the levels around them.
TEST_F(AutoplayRun, TheLevelsWithAnOpenLaneToTheBaseAreWonAgain) {
    for (const auto& [world, level] : {std::pair{1, 15}, std::pair{1, 17}, std::pair{2, 5}}) {
        SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(level));
        int won = 0;
        for (int seed = 1; seed <= 8; ++seed) {
            std::filesystem::remove_all(dir / "data");
            std::filesystem::create_directories(dir / "data");
            std::string out;
            const auto r =
                Play("--world " + std::to_string(world) + " --level " + std::to_string(level) +
                         " --ads no-fill --autoplay --autoplay-levels 1 --run-for 900 --seed " + std::to_string(seed),
                     &out);
            ASSERT_EQ(r.status, 0) << r.err;
            won += LinesWith(out, " won frame ");
        }
        EXPECT_GE(won, 2) << "of eight seeds";
    }
}

// Two-cell brick doors in a steel wall: a shot down the door's middle takes the inner pieces, and
// one down either side stops on the steel beside before it reaches the door's upper pieces, so no
// tank ever got through and the bot never won at eight seeds. Four cells wide, the middle opens.
TEST_F(AutoplayRun, ALevelWhoseDoorsNoShotOpenedIsWonAgain) {
    int won = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        std::string out;
        const auto r = Play("--world 5 --level 5 --ads no-fill --autoplay --autoplay-levels 1 --run-for 900 --seed " +
                                std::to_string(seed),
                            &out);
        ASSERT_EQ(r.status, 0) << r.err;
        won += LinesWith(out, " won frame ");
    }
    EXPECT_GE(won, 2) << "of eight seeds";
}

// Every level of the first world from its start screen, a first try each, at a few seeds: the bot
// wins at least three in four. A shot pressed with a turn leaves the old way, and a bot that did so
// lost every close duel it turned into: it won three in five. One that never fired toward the base
// through an enemy standing before it sat in line with the enemy shooting the base, and lost more.
TEST_F(AutoplayRun, TheBotWinsMostOfTheFirstWorldAtTheFirstTry) {
    constexpr int kSeeds = 4, kLevels = 35;
    auto firstTry = [this](int seed, int level) {
        const auto at = dir / ("s" + std::to_string(seed) + "-l" + std::to_string(level));
        std::filesystem::create_directories(at / "data");
        const std::string cmd = std::string("'") + MIRELLO_EXE + "' --headless --data-dir '" + (at / "data").string() +
                                "' --world 1 --level " + std::to_string(level) +
                                " --ads no-fill --autoplay --autoplay-levels 1 --run-for 900 --seed " +
                                std::to_string(seed) + " >'" + (at / "out.txt").string() + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0 && LinesWith(Read(at / "out.txt"), " won frame ") == 1;
    };
    std::vector<std::future<int>> seeds;
    for (int seed = 1; seed <= kSeeds; ++seed)
        seeds.push_back(std::async(std::launch::async, [&firstTry, seed] {
            int won = 0;
            for (int level = 1; level <= kLevels; ++level) won += firstTry(seed, level);
            return won;
        }));
    int won = 0;
    for (auto& s : seeds) won += s.get();
    EXPECT_GE(4 * won, 3 * kSeeds * kLevels) << won << " first tries won of " << kSeeds * kLevels;
}

TEST_F(AutoplayRun, TheLevelCountNeedsTheBot) {
    auto r = Run("--autoplay-levels 2 --run-for 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--autoplay-levels needs --autoplay"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mirello
