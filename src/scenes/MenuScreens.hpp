#pragma once

namespace mirello {

class GameObject;
class MenuNavigate;
struct BattleControls;

// The menus of the "Game" scene. The level start screen decides which of the four screens shows:
// every one of them is built inactive.
struct MenuScreens {
    GameObject* menuWordUI = nullptr;        // the world choice: start menu and cartridges
    GameObject* menuBackground = nullptr;    // the backdrop behind the world and level choices
    GameObject* menuChangeLevel = nullptr;   // the level choice panel
    GameObject* ButtonsForPeople = nullptr;  // the directional level chooser
    MenuNavigate* navigate = nullptr;        // the in-game menu
};

MenuScreens BuildMenuScreens(const BattleControls& controls);

}  // namespace mirello
