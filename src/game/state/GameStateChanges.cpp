/*
 * Sets GameLevelProgress's static fields at the turning points of a game; the menu answers are
 * built from the three smaller resets, so a change to one of those reaches each answer that calls
 * it.
 */
#include "game/state/GameStateChanges.hpp"

#include "game/state/GameLevelProgress.hpp"

namespace mirello::gamestate {
namespace {
using G = GameLevelProgress;
constexpr int32_t kNewGameLives = 3;
}  // namespace

void PutBackLastWorld() {
    // An unset world does not equal "0", so it stays unset.
    if (G::currWorld == "0") G::currWorld = G::lastWorld;
}

void NewGame() {
    G::ResetEnemyCounters();
    G::playerLifes = kNewGameLives;
    G::playerTankLevel = 1;
    G::score = 0;
    G::gameOverState = false;
}

void RenewExtraLifeOffers() {
    G::adsCount = G::kExtraLifeOffers;
    G::adsPermission = true;
}

void PlayLevelAgain() {
    PutBackLastWorld();
    NewGame();
    RenewExtraLifeOffers();
}

void ExitToMenu() {
    NewGame();
    G::LevelSelected = false;
    RenewExtraLifeOffers();
}

void ChangeLevel() {
    PutBackLastWorld();
    G::LevelSelected = false;
    RenewExtraLifeOffers();
}

void GameLostOnScoreScreen() {
    G::ResetEnemyCounters();
    G::playerLifes = kNewGameLives;
    G::playerTankLevel = 1;
}

}  // namespace mirello::gamestate
