#pragma once

namespace mirello {

// What the battle asks of the in-game menu. The menu is built above the game, so the game sees it
// only as these; the scene hands the menu in.

// The layout switch between the standard and the big buttons.
class ButtonLayout {
public:
    // Puts the big-button layout on.
    virtual void bigButtons() = 0;
    virtual bool BigButtonsOn() const = 0;

protected:
    ~ButtonLayout() = default;
};

// The menu's "play this level again".
class LevelRestart {
public:
    // Starts the chosen level afresh, as the question's Yes does.
    virtual void PlayAgainThisLevelYesButton() = 0;

protected:
    ~LevelRestart() = default;
};

}  // namespace mirello
