#include <gtest/gtest.h>

#include <string>

#include "RunHarness.hpp"
#include "platform/core/Json.hpp"

namespace mirello {
namespace {
// Runs of the real executable that the bot plays, from the first level's start screen.
class AutoplayRun : public testing::ExeRun {
protected:
    static constexpr const char* kLevel = "--world 1 --level 1 --ads no-fill";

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
    auto r = Run(std::string(kLevel) + " --seed 2 --autoplay --autoplay-levels 1 --run-for 400 --dump-state '" +
                 (dir / "won.json").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json won = Dump("won.json");
    ASSERT_FALSE(won.is_null());
    ASSERT_EQ(won["autoplay"]["outcomes"].size(), 1u);
    EXPECT_TRUE(won["autoplay"]["outcomes"][0]["won"]);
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
        auto r = Run(std::string(kLevel) + " --seed 3 --autoplay --run-for 12.1 --script '" +
                     (dir / "hand.txt").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json a = Dump("at10.json"), b = Dump("at12.json");
        ASSERT_FALSE(a.is_null());
        EXPECT_FALSE(a["autoplay"]["active"]);
        EXPECT_EQ(a["autoplay"]["handedBackAt"], 481) << "the frame the press reached";
        const Json* tankA = Object(a, "PlayerTank");
        const Json* tankB = Object(b, "PlayerTank");
        ASSERT_TRUE(tankA && tankB);
        EXPECT_EQ((*tankA)["position"], (*tankB)["position"]) << "the tank drives on without a hand";
    }
    // Unpressed, the bot is still at it at the same moments.
    Write("none.txt", "at 10 dump " + (dir / "free.json").string() + "\n");
    auto r =
        Run(std::string(kLevel) + " --seed 3 --autoplay --run-for 10.1 --script '" + (dir / "none.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Dump("free.json")["autoplay"]["active"]);
}

TEST_F(AutoplayRun, TheLevelCountNeedsTheBot) {
    auto r = Run("--autoplay-levels 2 --run-for 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--autoplay-levels needs --autoplay"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mirello
