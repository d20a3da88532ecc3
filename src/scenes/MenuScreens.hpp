#pragma once
#include <utility>
#include <vector>

#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {

class Button;
class GameObject;
class InitializeMenu;
class MenuNavigate;
class Text;
struct BattleControls;
struct LevelScreens;

// The menus of the "Game" scene. The level start screen decides which of the four screens shows:
// every one of them is built inactive.
struct MenuScreens {
    GameObject* menuWordUI = nullptr;        // the world choice: start menu and cartridges
    GameObject* menuBackground = nullptr;    // the backdrop behind the world and level choices
    GameObject* menuChangeLevel = nullptr;   // the level choice panel
    GameObject* ButtonsForPeople = nullptr;  // the directional level chooser
    MenuNavigate* navigate = nullptr;        // the in-game menu
    MenuNavigateLinks navigateLinks;         // what the menus give it; ConnectMenus adds the rest
    InitializeMenu* startMenu = nullptr;     // on menuWordUI
    InitializeMenuLinks startMenuLinks;      // what the start menu gives it; ConnectMenus adds the coin
    // The middle of the start menu, left free for the cartridge carousel.
    GameObject* cartridges = nullptr;
    // The level choice's buttons 1 to 35 with their number labels, for the side panel's handler.
    std::vector<std::pair<Button*, Text*>> levelButtons;
};

MenuScreens BuildMenuScreens(const BattleControls& controls);

// Hands the menus what the rest of the scene built: the camera (shifted by the big layout and
// applying it at start), the battlefield, whose side panel starts the chosen levels, and the level's
// screens (the offer and the loading overlay mute the back key and the focus freeze; the big
// layout shifts the score, game-over and high-score screens), and the start menu the
// cross-promotion coin under it, which hides behind the quit question.
void ConnectMenus(const MenuScreens& menus, GameObject* camera, GameObject* field, const LevelScreens& screens);

}  // namespace mirello
