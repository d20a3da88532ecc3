/*
 * Checks the level choice: which levels are open, how the highlight moves between buttons, and
 * what starts a level or leads back to the cartridges. Wins are written straight into Settings
 * through Won, and a level counts as open when the one before it has been won in the current
 * world. Some cases call LevelCursor and LevelOpen without a scene; the others open the choice
 * through the in-game menu and use taps and keys. A held Ref to MenuNavigate turning null is the
 * sign that the scene was loaded again.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MenuHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/InterfaceLevelsNDLifes.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/menus/LevelChooser.hpp"

namespace mirello {
using G = GameLevelProgress;

namespace {
// Marks levels of a world as won, as the score screen stores them: "12" is level 1 of world 2.
void Won(int world, std::initializer_list<std::pair<int, int>> ranges) {
    // Ranges include both ends, so {1, 3} for world 2 stores the keys "12", "22" and "32".
    for (auto [from, to] : ranges)
        for (int n = from; n <= to; ++n) Settings::SetInt(std::to_string(n) + std::to_string(world), 1);
}
}  // namespace

class LevelChooser : public testing::MenuTest {
protected:
    // The level choice as the menu opens it from a level of world w.
    void OpenChoice(int world) {
        // The ASSERT at the end returns from this helper only; the calling test goes on after a
        // failure.
        OpenLevel(world, 1);
        Tap("MenuButton");
        Tap("ChangeLevel");
        ASSERT_EQ(Shown(), "LevelChoice");
    }
};

// The buttons form five rows of seven, so up and down change the number by 7, for example 2 to 9.
// Button 36 stands apart and is always reachable from the first row by going up. A move to a
// closed level leaves the selection where it was.
TEST_F(LevelChooser, EveryMoveOfTheTable) {
    enum Move { L, R, U, D };
    struct Case {
        std::vector<std::pair<int, int>> won;  // levels won in world 1
        int from;
        Move move;
        int to;
    } cases[] = {
        // Nothing won: only level 1 is open.
        {{}, 1, L, 36},
        {{}, 1, R, 1},
        {{}, 1, D, 1},
        {{}, 1, U, 36},
        {{}, 36, R, 1},
        {{}, 36, D, 1},
        {{}, 36, U, 36},
        {{}, 36, L, 36},
        // Levels 1 to 8 won: 1 to 9 open.
        {{{1, 8}}, 2, D, 9},
        {{{1, 8}}, 9, U, 2},
        {{{1, 8}}, 9, R, 9},  // right needs level 9 itself won
        {{{1, 9}}, 9, R, 10},
        {{{1, 8}}, 8, U, 1},
        {{{1, 8}}, 2, L, 1},
        {{{1, 8}}, 7, U, 36},
        {{{1, 8}}, 4, L, 3},
        {{{1, 8}}, 9, D, 9},  // 16 is closed
        // The last row and button 36, which sits above the first row and below the last.
        {{{1, 28}}, 36, U, 29},
        {{{1, 27}}, 36, U, 36},
        {{{1, 34}}, 36, L, 35},
        {{{1, 33}}, 36, L, 36},
        {{{1, 35}}, 35, R, 36},
        {{{1, 34}}, 35, R, 35},
        {{{1, 34}}, 29, D, 36},
        {{{1, 34}}, 35, D, 36},
        {{{1, 34}}, 30, U, 23},
    };
    for (auto& c : cases) {
        Fresh();
        SetUp();
        G::currWorld = "1";
        // Won takes an initializer list, which cannot be built from the vector, so each range is
        // passed on by itself.
        for (auto [from, to] : c.won) Won(1, {{from, to}});
        LevelCursor cursor;
        // The selection is a static member shared by all cursors, so every case has to set its own
        // starting point.
        MenuNavigate::currLevelSelected = c.from;
        // The order has to match the enum Move, whose value is the index here and in the "LRUD"
        // text of the failure message.
        void (LevelCursor::*moves[])() = {&LevelCursor::leftBtn_Clicked, &LevelCursor::rightBtn_Clicked,
                                          &LevelCursor::upBtn_Clicked, &LevelCursor::downBtn_Clicked};
        (cursor.*moves[c.move])();
        EXPECT_EQ(MenuNavigate::currLevelSelected, c.to) << "from " << c.from << " move "
                                                         << "LRUD"[c.move];
    }
}

// Level 1 is open with nothing won. Winning 1 to 5 in world 1 opens 6 but not 7 there.
TEST_F(LevelChooser, OpenLevelsAreCountedPerWorld) {
    Won(1, {{1, 5}});
    G::currWorld = "2";
    EXPECT_TRUE(LevelOpen(1));
    EXPECT_FALSE(LevelOpen(2));
    EXPECT_FALSE(LevelOpen(6)) << "winning level 5 in world 1 opens nothing in world 2";
    G::currWorld = "1";
    EXPECT_TRUE(LevelOpen(6));
    EXPECT_FALSE(LevelOpen(7));
}

TEST_F(LevelChooser, TheButtonsShowWhichLevelsAreOpen) {
    Won(2, {{1, 3}});
    Won(1, {{1, 20}});
    OpenChoice(2);
    // Three wins in world 2 open levels 1 to 4, and the twenty wins in world 1 must not count.
    // Button 1 is left out because its children are ordered differently: its number is child 1,
    // not child 2.
    for (int n = 2; n <= 10; ++n) {
        GameObject* b = Object(std::to_string(n));
        const bool open = n <= 4;
        EXPECT_EQ(b->GetComponent<Button>()->interactable, open) << n;
        EXPECT_EQ(b->GetChild(0)->activeSelf(), open) << n << " open look";
        EXPECT_EQ(b->GetChild(1)->activeSelf(), !open) << n << " closed look";
        EXPECT_EQ(b->GetChild(2)->activeSelf(), open) << n << " number";
    }
    // A closed level does not start when touched; an open one starts afresh.
    Ref<MenuNavigate> before = Menu();
    Tap("5");
    EXPECT_TRUE(before.get());
    Tap("4");
    EXPECT_FALSE(before.get());
    EXPECT_EQ(G::currLevel, 4);
    EXPECT_TRUE(G::LevelSelected);
    EXPECT_EQ(G::currWorld, "2");
}

TEST_F(LevelChooser, TheKeysMoveTheHighlightAndReturnStartsTheLevel) {
    Won(1, {{1, 9}});
    OpenChoice(1);
    // Wins on 1 to 9 open levels up to 10. The second "Right" stays on 10 because 10 itself is not
    // won, and "Left" stays on 36 because 35 is closed.
    struct Step {
        const char* key;
        int selected;
    } steps[] = {{"Right", 2}, {"Down", 9}, {"GamepadRight", 10}, {"Right", 10}, {"Up", 3},  {"GamepadUp", 36},
                 {"Left", 36}, {"Down", 1}, {"Left", 36},         {"Right", 1},  {"Down", 8}};
    for (auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(MenuNavigate::currLevelSelected, s.selected) << s.key;
    }
    // The highlight: the number in red and the frame on the chosen button only.
    auto number = [&](int n) { return Object(std::to_string(n))->GetChild(n == 1 ? 1 : 2)->GetComponent<Text>(); };
    EXPECT_EQ(number(8)->color, (Color{1, 0.15f, 0.1f, 1}));
    // The highlight passed over button 2 earlier, so white here shows that the colour is put back
    // when the highlight leaves.
    EXPECT_EQ(number(2)->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(Object("8")->GetComponent<ButtonEnabler>()->highlight->activeSelf());
    EXPECT_FALSE(Object("2")->GetComponent<ButtonEnabler>()->highlight->activeSelf());
    Ref<MenuNavigate> before = Menu();
    Key("Return");
    EXPECT_FALSE(before.get());
    EXPECT_EQ(G::currLevel, 8);
    EXPECT_TRUE(G::LevelSelected);
}

TEST_F(LevelChooser, SelectOnButton36ChangesTheCartridgeAndTheArrowButtonsMoveToo) {
    OpenChoice(1);
    Tap("Up Arrow");
    EXPECT_EQ(MenuNavigate::currLevelSelected, 36);
    // Set by hand so that the false at the end can only come from the key press on button 36.
    G::WordSelected = true;
    Ref<MenuNavigate> before = Menu();
    Key("GamepadA");
    EXPECT_FALSE(before.get());
    EXPECT_FALSE(G::WordSelected);
}

TEST_F(LevelChooser, ALevelButtonStartsTheLevelItsLabelNames) {
    OpenLevel();
    auto* hud = FindObjectOfType<InterfaceLevelsNDLifes>();
    ASSERT_TRUE(hud);
    G::LevelSelected = false;
    // Text with anything after the digits is refused as a whole: the level stays at the 1 that
    // OpenLevel chose, not 17.
    Text notANumber("17a");
    hud->ButtonClick(&notANumber);
    EXPECT_EQ(G::currLevel, 1);
    EXPECT_FALSE(G::LevelSelected);
    Ref<MenuNavigate> before = Menu();
    Text label("17");
    hud->ButtonClick(&label);
    EXPECT_EQ(G::currLevel, 17);
    EXPECT_TRUE(G::LevelSelected);
    Frames(1);
    EXPECT_FALSE(before.get()) << "started afresh: the scene was loaded again";
}

}  // namespace mirello
