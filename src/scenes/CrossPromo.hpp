#pragma once

namespace mirello {

class GameObject;

// The cross-promotion client of the "Game" scene: its settings, its canvas with the two app lists
// and the push message above every other canvas, and under the start menu the coin and the push
// campaigns (so both begin when the start menu first shows). Returns the coin's object.
GameObject* BuildCrossPromo(GameObject* startMenu);

}  // namespace mirello
