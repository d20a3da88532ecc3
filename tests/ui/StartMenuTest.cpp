#include <gtest/gtest.h>

#include "MenuHarness.hpp"
#include "base/StoredKeys.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/menus/InitializeMenu.hpp"
#include "ui/menus/Pause.hpp"

namespace mirello {
using G = GameLevelProgress;

class StartMenu : public testing::MenuTest {
protected:
    // The world choice, as the level start screen shows it on a scene without a world.
    InitializeMenu* Show() {
        OpenEmpty();
        Object("Menu Background")->SetActive(true);
        Object("World Choice")->SetActive(true);
        Frames(1);
        return Object("World Choice")->GetComponent<InitializeMenu>();
    }
};

TEST(StartMenuTexts, PercentageAndRecord) {
    struct Case {
        int passed;
        char separator;
        const char* shown;
    } cases[] = {{0, '.', "0%"},     {1, '.', "0.57%"}, {35, '.', "20%"},  {174, '.', "99.4%"},
                 {175, '.', "100%"}, {1, ',', "0,57%"}, {2, '.', "1.14%"}, {88, ',', "50,2%"}};
    for (auto& c : cases) EXPECT_EQ(InitializeMenu::PercentText(c.passed, c.separator), c.shown) << c.passed;
    std::string uncut;
    InitializeMenu::PercentText(1, '.', &uncut);
    EXPECT_EQ(uncut, "0.5714285") << "seven significant digits of the share worked out in 32-bit float";
    EXPECT_EQ(InitializeMenu::RecordText(20000), "20 000");
    EXPECT_EQ(InitializeMenu::RecordText(0), "20 000");
    EXPECT_EQ(InitializeMenu::RecordText(20001), "20001");
}

TEST_F(StartMenu, AFirstRunShowsNoShareAndTheFloorRecord) {
    InitializeMenu* menu = Show();
    EXPECT_EQ(menu->PassedPercent->text, "0%");
    EXPECT_EQ(menu->Hiscore->text, "20 000");
    EXPECT_FALSE(menu->passedlevels.has_value());
    EXPECT_EQ(Shown(), "WorldChoice");
}

TEST_F(StartMenu, TheStoreIsReadOncePerRun) {
    Settings::SetInt(keys::kHiScore, 31500);
    Settings::SetInt(keys::kPassedLevelsInt, 35);
    InitializeMenu* menu = Show();
    EXPECT_EQ(menu->Hiscore->text, "31500");
    EXPECT_EQ(menu->PassedPercent->text, "20%");
    EXPECT_EQ(G::passedLevels, 35);
    EXPECT_EQ(G::gameHiScore, 31500);
    // Later in the run the game state has what was won since; the store is not read again.
    Settings::SetInt(keys::kHiScore, 99999);
    Settings::SetInt(keys::kPassedLevelsInt, 1);
    G::passedLevelsPrefs = 174;
    menu = Show();
    EXPECT_EQ(menu->Hiscore->text, "31500");
    EXPECT_EQ(menu->PassedPercent->text, "99.4%");
}

TEST_F(StartMenu, ExitAsksFirstThenQuits) {
    Show();
    Tap("Exit");
    EXPECT_EQ(Shown(), "QuitQuestion");
    Tap("No");
    EXPECT_EQ(Shown(), "WorldChoice");
    EXPECT_TRUE(Object("Exit")->activeSelf());
    EXPECT_TRUE(Object("MenuCoin")->activeSelf());
    // The back key asks too, hiding the exit and the coin; the in-game menu leaves it alone.
    Key("Escape");
    EXPECT_EQ(Shown(), "QuitQuestion");
    EXPECT_FALSE(Object("Exit")->activeSelf());
    EXPECT_FALSE(Object("MenuCoin")->activeSelf());
    EXPECT_FALSE(Menu()->scriptPause->paused);
    EXPECT_FALSE(engine.quitRequested());
    // By keys: No first, then Yes to its right.
    Key("Down");
    Key("Right");
    Key("Return");
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(StartMenu, TheSoundSwitchFollowsTheStoredSetting) {
    Settings::SetString(keys::kSound, "00");
    InitializeMenu* menu = Show();
    EXPECT_FALSE(menu->soundToogle->isOn());
    EXPECT_EQ(AudioListener::volume(), 0);
    Tap("Sound");
    EXPECT_EQ(Settings::GetString(keys::kSound), "01");
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(StartMenu, AWorldButtonSetsTheWorldOnly) {
    Show();
    GameObject* world = GameObject::Create("3");
    Object("World Choice")->GetComponent<InitializeMenu>()->ButtonWorld(world);
    EXPECT_EQ(G::currWorld, "3");
    EXPECT_FALSE(G::WordSelected);
}

// The cartridges are the start menu's play: each asks for an interstitial; the arrows only turn
// the carousel. While the quit question shows, the cartridges under it take no press.
TEST_F(StartMenu, ACartridgeIsThePlayButtonAndTheQuitQuestionCoversTheCarousel) {
    Show();
    Tap("Exit");
    ASSERT_EQ(Shown(), "QuitQuestion");
    Tap("Cartridge2");
    EXPECT_FALSE(G::WordSelected) << "the middle cartridge lies under the question";
    Tap("No");
    LogCapture log;
    Tap("RightArrow");
    EXPECT_FALSE(log.Contains("interstitial"));
    Tap("Cartridge2");
    EXPECT_TRUE(G::WordSelected);
    EXPECT_TRUE(log.Contains("MainMenu: interstitial asked", LogLevel::Warning));
}

}  // namespace mirello
