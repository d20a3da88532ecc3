#include <gtest/gtest.h>

#include <string>

#include "MenuHarness.hpp"
#include "game/player/Joystick.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/ui/Graphic.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
using G = GameLevelProgress;

// The battle screen's controls under the menus: what the player sees of them and what a pointer
// at their place reaches, on the real scene.
class BattleControlsUnderMenus : public testing::MenuTest {
protected:
    static constexpr const char* kCovered[] = {"Joystick", "Fire Button 1", "Fire Button 2", "PauseButton"};

    // Some picture of the control is painted with a visible alpha (the draw list, cameras aside:
    // the cartridge drop may have the screen for a while).
    bool Drawn(const std::string& name) const {
        GameObject* o = Object(name);
        if (!o || !o->activeInHierarchy()) return false;
        for (const UiNode& node : CollectUi(false))
            if (node.graphic->gameObject() == o && node.graphic->FinalColor(node.alpha).a > 0) return true;
        return false;
    }
    // A pointer at the control's middle lands on it.
    bool Hit(const std::string& name) const {
        GameObject* o = Object(name);
        if (!o || !o->activeInHierarchy()) return false;
        Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Graphic* top = EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2});
        for (GameObject* g = top ? top->gameObject() : nullptr; g; g = g->parent())
            if (g == o) return true;
        return false;
    }
    void ExpectCovered(const char* where) {
        for (const char* name : kCovered) {
            EXPECT_FALSE(Drawn(name)) << name << " drawn on " << where;
            EXPECT_FALSE(Hit(name)) << name << " hit on " << where;
        }
    }
};

TEST_F(BattleControlsUnderMenus, TheWorldChoiceShowsNoBattleControlNotEvenTheMenuButton) {
    OpenEmpty();
    Frames(1);
    ASSERT_EQ(Shown(), "WorldChoice");
    ExpectCovered("the world choice");
    EXPECT_FALSE(Drawn("MenuButton"));
    EXPECT_FALSE(Hit("MenuButton"));
    // The start menu's own controls are the ones in reach.
    for (const char* name : {"Exit", "Sound", "Cartridge2", "RightArrow"}) {
        EXPECT_TRUE(Drawn(name)) << name;
        EXPECT_TRUE(Hit(name)) << name;
    }
}

TEST_F(BattleControlsUnderMenus, TheLevelChoiceKeepsTheMenuButtonWhichOpensTheMenu) {
    G::currWorld = "1";
    G::WordSelected = true;
    OpenEmpty();
    Frames(1);
    ASSERT_EQ(Shown(), "LevelChoice");
    ExpectCovered("the level choice");
    EXPECT_TRUE(Drawn("MenuButton"));
    EXPECT_TRUE(Hit("1"));
    Tap("MenuButton");
    EXPECT_EQ(Shown(), "Menu");
    ExpectCovered("the menu over the level choice");
}

TEST_F(BattleControlsUnderMenus, TheInGameMenuCoversTheControlsAndGivesThemBackWhenItCloses) {
    OpenLevel();
    ASSERT_EQ(Shown(), "Closed");
    for (const char* name : kCovered) {
        EXPECT_TRUE(Drawn(name)) << name << " while playing";
        EXPECT_TRUE(Hit(name)) << name << " while playing";
    }
    Tap("MenuButton");
    ASSERT_EQ(Shown(), "Menu");
    ExpectCovered("the in-game menu");
    EXPECT_FALSE(Drawn("Pause Picture")) << "the pause picture would show through the menu";
    EXPECT_TRUE(Drawn("MenuButton")) << "it closes the menu";
    EXPECT_TRUE(Hit("MenuButton"));
    for (const char* question : {"PlayAgain", "Leave"}) {
        Tap(question);
        ExpectCovered(question);
        Tap("No");
    }

    Tap("Continue");
    ASSERT_EQ(Shown(), "Closed");
    for (const char* name : kCovered) {
        EXPECT_TRUE(Drawn(name)) << name << " after the menu";
        EXPECT_TRUE(Hit(name)) << name << " after the menu";
    }
    EXPECT_FALSE(Drawn("Pause Picture")) << "Resume ended the menu's freeze";
    Tap("MenuButton");
    Tap("MenuButton");
    ASSERT_EQ(Shown(), "Closed");
    EXPECT_TRUE(Drawn("Pause Picture")) << "closed by the menu button, the game stays paused until the pause button";
    // The stick answers a press at its left again.
    GameObject* stick = Object("Joystick");
    Rect r = stick->GetComponent<RectTransform>()->ScreenRect();
    Input::QueuePointer({r.x + r.width * 0.1f, r.y + r.height / 2}, 0);
    Frames(1);
    EXPECT_LT(stick->GetComponent<Joystick>()->inputVector.x, 0);
    Input::QueuePointer({r.x + r.width * 0.1f, r.y + r.height / 2}, 2);
    Frames(1);
}

}  // namespace mirello
