/*
 * Writes the in-game menu's labels in the current language when the component starts, and settles
 * the stored big-buttons setting on the way. The labels go through Put or Write, which skip those
 * the scene lacks.
 */
#include "screentext/GameLocalisation.hpp"

#include <string>

#include "base/StoredKeys.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStateChanges.hpp"
#include "localisation/Localisation.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {
namespace {
// In world order: world "1" is the first entry, so an entry's index is the world's number less
// one.
constexpr const char* kWorldNames[] = {"ClassicLevels", "Bonus1", "Bonus2", "Bonus3", "Bonus4"};

void Write(Text* label, const std::string& text) {
    if (label) label->text = text;
}
void Put(Text* label, const char* name) { Write(label, Localisation::GetString(name)); }
}  // namespace

void GameLocalisation::Start() {
    for (size_t i = 0; i < wordsText.size() && i < std::size(kWorldNames); ++i) Put(wordsText[i], kWorldNames[i]);

    gamestate::PutBackLastWorld();
    const std::string world = GameLevelProgress::currWorld.value_or("");
    // Only a single digit from 1 to 5 names a world: "3" gives index 2, "Bonus2". Otherwise, as
    // with no world set, the label keeps its text.
    if (world.size() == 1 && world[0] >= '1' && world[0] <= '5') Put(currWorld, kWorldNames[world[0] - '1']);

    Put(Menu, "Menu");
    Put(Continue, "Resume");
    Put(PlayAgain, "PlayAgain");
    Put(SelectLevel, "SelectLevel");
    Put(CloseGame, "CloseGame");
    Put(changeWorld, "SelectAnotherWorld");
    Put(AreUSure, "ExitToMenu");
    Put(Yes, "Yes");
    Put(No, "No");
    Write(PlayAgainSure, Localisation::GetString("PlayAgain") + "?");
    Put(YesPlayAgain, "Yes");
    Put(NoPlayAgain, "No");

    // Anything but "00" counts as big buttons, and is stored as such from now on.
    const bool small = Settings::GetString(keys::kButtons) == "00";
    if (!small) Settings::SetString(keys::kButtons, "01");
    Write(bigButtons, Localisation::GetString("bigButtons") + ": " + Localisation::GetString(small ? "Off" : "On"));
}

}  // namespace mirello
