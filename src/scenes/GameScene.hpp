#pragma once

namespace mirello {

// Builds the scene "Game": menus and the battlefield together (reloaded for every level).
void BuildGameScene();

// Playtesting: the next build of the game scene opens this world's level, as the level chooser
// would: its start screen, and the level two seconds later.
void SetPlaytest(int world, int level);

}  // namespace mirello
