#pragma once

namespace mirello {

// Builds the scene "Game": menus and the battlefield together (reloaded for every level).
void BuildGameScene();

// Playtesting: the next build of the game scene starts this world's level at once.
void SetPlaytest(int world, int level);

}  // namespace mirello
