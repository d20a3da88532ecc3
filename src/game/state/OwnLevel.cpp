/*
 * Swaps the game's statics for those of an own level and swaps them back. Play saves nine values,
 * takes over the field and roster, and loads the game scene; End restores the nine, clears the
 * battle state and loads the editor scene. The two must come in pairs: a second Play before End
 * would save the own level's values over the real ones.
 */
#include "game/state/OwnLevel.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStateChanges.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
namespace {
using G = GameLevelProgress;
}

void OwnLevel::Play(const std::string& levelName, const LevelGrid& field, const std::array<int, kRosterSize>& kinds) {
    // Saved before the lines below overwrite them. The values are matched to OwnLevelKept by
    // position, so the order here must follow its fields.
    kept_ = {G::currWorld, G::currLevel,    G::score,         G::playerLifes,  G::playerTankLevel,
             G::adsCount,  G::WordSelected, G::LevelSelected, G::adsPermission};
    active = true;
    returning = true;
    name = levelName;
    grid = field;
    roster = kinds;
    // The first world's first level as far as the game's flow goes; the field and roster are ours.
    G::currWorld = "1";
    G::currLevel = 1;
    G::WordSelected = true;
    G::LevelSelected = true;
    gamestate::NewGame();
    // No extra life for a video: an own level offers none.
    G::adsCount = -1;
    SceneManager::LoadScene("Game");
}

void OwnLevel::End() {
    // The name, grid, roster and returning flag stay set, for the editor to reopen on.
    active = false;
    G::currWorld = kept_.currWorld;
    G::currLevel = kept_.currLevel;
    G::score = kept_.score;
    G::playerLifes = kept_.playerLifes;
    G::playerTankLevel = kept_.playerTankLevel;
    G::adsCount = kept_.adsCount;
    G::adsPermission = kept_.adsPermission;
    G::WordSelected = kept_.wordSelected;
    G::LevelSelected = kept_.levelSelected;
    G::gameOverState = false;
    G::timeStop = false;
    G::RandomPermission = true;
    G::ResetEnemyCounters();
    G::SweepBattlefield();
    Time::SetTimeScale(1);
    SceneManager::LoadScene(kEditorScene);
}

void OwnLevel::ResetToInitial() {
    active = false;
    returning = false;
    name.clear();
    grid.clear();
    roster = {};
    kept_ = {};
}

Json OwnLevel::Dump() { return {{"active", active}, {"name", name}, {"roster", roster}, {"returning", returning}}; }

}  // namespace mirello
