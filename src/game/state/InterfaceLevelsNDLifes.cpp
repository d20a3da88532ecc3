/*
 * Writes the lives and level statics into two labels on every fixed step and again in the late
 * update, and turns a level button's label back into a number before asking the menu for a
 * restart.
 */
#include "game/state/InterfaceLevelsNDLifes.hpp"

#include <charconv>
#include <string>

#include "game/state/GameLevelProgress.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

void InterfaceLevelsNDLifes::FixedUpdate() { Show(); }

void InterfaceLevelsNDLifes::LateUpdate() { Show(); }

void InterfaceLevelsNDLifes::Show() {
    PlayerLifes->text = std::to_string(GameLevelProgress::playerLifes);
    CurrentLevel->text = std::to_string(GameLevelProgress::currLevel);
}

void InterfaceLevelsNDLifes::ButtonClick(Text* txt) {
    if (!txt) return;
    int32_t level = 0;
    const std::string& s = txt->text;
    // The whole label must parse: "12" gives 12, while "12a" stops early and an empty label fails,
    // so both leave the level as it was.
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), level);
    if (error != std::errc() || end != s.data() + s.size()) return;  // a label that names no level
    GameLevelProgress::currLevel = level;
    GameLevelProgress::LevelSelected = true;
    ButtonClicked->PlayAgainThisLevelYesButton();
}

}  // namespace mirello
