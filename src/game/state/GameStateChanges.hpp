#pragma once

namespace mirello::gamestate {

// The moments of the game-state table that more than one place reaches, one function a moment.
// Each sets the fields its moment sets and no other; what surrounds it (panels, scene loads,
// sounds) stays with the caller.

// After a lost game the world reads "0" and lastWorld holds it: put it back. Any other world
// stays.
void PutBackLastWorld();
// The fields every new game starts from: the enemy counters, three lives, the first tank level,
// no score, no game over.
void NewGame();
// The game scene starts, and every menu answer that leads back into play: the extra-life offers
// are whole again.
void RenewExtraLifeOffers();
// The in-game menu's "play this level again", and a level picked in the level chooser.
void PlayLevelAgain();
// The in-game menu's "exit to menu": as playing the level again, except that a lost game's world
// stays "0" (the world label puts it back when the level choice shows) and the level choice opens.
void ExitToMenu();
// The in-game menu's "change level": the world back, the level choice open, the offers renewed.
void ChangeLevel();
// A lost game on the score screen, and a record after the last level: a new game's counters,
// lives and tank level, but the score stays for the game-over screen to show.
void GameLostOnScoreScreen();

}  // namespace mirello::gamestate
