#pragma once
#include <vector>

namespace mirello {

class GameObject;
class MoregameItemUi;
class MoregameManager;
struct MoregameInfors;

// The catalogue of the publisher's other games: its manager, made once before the ads facade
// starts (it adds its default to the facade's), with the built-in catalogue from the shipped list
// of the publisher's games and the full-screen view's template.
MoregameManager* BuildMoregameManager();

// The built-in catalogue: every shipped publisher game with its atlas icon; the shipped setting
// "moregames/featured" names the featured one.
MoregameInfors BuiltInMoregames();

// A row of `count` item widgets at the bottom of `parent` (the start menu).
std::vector<MoregameItemUi*> BuildMoregameRow(GameObject* parent, int count = 3);

}  // namespace mirello
