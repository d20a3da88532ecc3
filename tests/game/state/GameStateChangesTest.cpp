#include <gtest/gtest.h>

#include <functional>

#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStateChanges.hpp"

namespace mirello {
using G = GameLevelProgress;

class GameStateChanges : public testing::GameTest {
protected:
    // A game some way in, every field of the record away from its initial value; `world` is what
    // currWorld reads: "0" right after a lost game, else the world being played.
    static void PlayedAWhile(const char* world) {
        G::gameOverState = true;
        G::currWorld = world;
        G::lastWorld = "4";
        G::playerLifes = 1;
        G::playerTankLevel = 3;
        G::score = 1700;
        G::HiScore = 25000;
        G::currLevel = 12;
        G::AIalreadySpawned = 14;
        G::aiCount = 6;
        G::AIAlive = 2;
        G::FirstAIDead = 5;
        G::SecondAIDead = 4;
        G::ThirdAIDead = 3;
        G::FourthAIDead = 2;
        G::sounds = false;
        G::LevelSelected = true;
        G::WordSelected = true;
        G::passedLevels = 9;
        G::RandomPermission = false;
        G::timeStop = true;
        G::adsCount = -1;
        G::adsPermission = false;
        G::gameHiScore = 25000;
        G::passedLevelsPrefs = 9;
    }
};

// Each moment sets exactly the fields of its row and leaves every other field of the record as the
// game had it, after a lost game and in the middle of one.
TEST_F(GameStateChanges, EachMomentSetsTheFieldsOfItsRowAndNoOther) {
    const Json newGame = {{"aiCount", 20},     {"AIalreadySpawned", 0}, {"AIAlive", 0},
                          {"FirstAIDead", 0},  {"SecondAIDead", 0},     {"ThirdAIDead", 0},
                          {"FourthAIDead", 0}, {"playerLifes", 3},      {"playerTankLevel", 1},
                          {"score", 0},        {"gameOverState", false}};
    const Json offers = {{"adsCount", 3}, {"adsPermission", true}};
    auto with = [](Json fields, const Json& more) {
        for (auto& [k, v] : more.items()) fields[k] = v;
        return fields;
    };
    const Json worldBack = {{"currWorld", "4"}};
    struct Row {
        const char* moment;
        std::function<void()> change;
        Json afterLoss;  // the fields set when currWorld read "0"
        Json inPlay;     // the fields set when it named the world being played
    };
    const Row rows[] = {
        {"put back the last world", gamestate::PutBackLastWorld, worldBack, Json::object()},
        {"a new game", gamestate::NewGame, newGame, newGame},
        {"the extra-life offers renewed", gamestate::RenewExtraLifeOffers, offers, offers},
        {"play this level again", gamestate::PlayLevelAgain, with(with(newGame, offers), worldBack),
         with(newGame, offers)},
        {"exit to menu", gamestate::ExitToMenu, with(with(newGame, offers), {{"LevelSelected", false}}),
         with(with(newGame, offers), {{"LevelSelected", false}})},
        {"change level", gamestate::ChangeLevel, with(with(offers, worldBack), {{"LevelSelected", false}}),
         with(offers, {{"LevelSelected", false}})},
        {"game lost, on the score screen", gamestate::GameLostOnScoreScreen,
         with(newGame, {{"score", 1700}, {"gameOverState", true}}),
         with(newGame, {{"score", 1700}, {"gameOverState", true}})},
    };
    for (const Row& row : rows) {
        for (const char* world : {"0", "2"}) {
            SCOPED_TRACE(std::string(row.moment) + ", currWorld \"" + world + "\"");
            ResetGame();
            PlayedAWhile(world);
            const Json expected = with(G::Dump(), world == std::string("0") ? row.afterLoss : row.inPlay);
            row.change();
            EXPECT_EQ(G::Dump(), expected);
        }
    }
}

}  // namespace mirello
