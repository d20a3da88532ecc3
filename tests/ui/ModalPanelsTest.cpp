#include <gtest/gtest.h>

#include <string>

#include "MenuHarness.hpp"
#include "base/StoredKeys.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Selectable.hpp"
#include "services/social/RateMessageControl.hpp"
#include "ui/menus/Pause.hpp"
#include "ui/worlds/CartridgeMove.hpp"

namespace mirello {

namespace {
class ModalPanels : public testing::MenuTest {
protected:
    // The world choice as a plain start shows it, past the level start screen.
    void OpenWorldChoice() {
        OpenEmpty();
        Frames(1);
        ASSERT_EQ(Shown(), "WorldChoice");
    }
    static bool Within(const GameObject* o, const GameObject* panel) {
        for (; o; o = o->parent())
            if (o == panel) return true;
        return false;
    }
    // Each panel the way a player meets it.
    void Open(const std::string& panel) {
        if (panel == "Rate Message") Settings::SetInt(keys::kGameLaunch, 3);
        if (panel == "Leave Question" || panel == "Again Question") {
            OpenLevel();
            Tap("MenuButton");
            Tap(panel == "Leave Question" ? "Leave" : "PlayAgain");
            return;
        }
        OpenWorldChoice();
        if (panel == "Quit Question") Key("Escape");
        // As a campaign shows its message, as the coin opens its list.
        if (panel == "PushPanel" || panel == "CrossLinksHorizontal") {
            Object(panel)->SetActive(true);
            Frames(1);
        }
    }
    static std::string Focus() {
        Selectable* s = EventSystem::selected();
        return s ? s->gameObject()->name : "nothing";
    }
};
}  // namespace

// A panel on top takes every key: the arrows move its own focus and reach nothing under it (the
// carousel stays, the tank and the menus hear nothing), and one press of Escape or the gamepad's B
// answers it as its "No" or its close button would, and does nothing more.
TEST_F(ModalPanels, TheTopPanelTakesTheKeysAndTheBackKeysAnswerNo) {
    struct Case {
        const char* what;
        const char* panel;  // the object that shows
        const char* under;  // what shows once it is answered
        const char* focusAfter;
    } cases[] = {
        {"the quit question", "Quit Question", "WorldChoice", "Cartridge1"},
        {"the rate prompt on the fourth start", "Rate Message", "WorldChoice", "Cartridge1"},
        {"a push message", "PushPanel", "WorldChoice", "Cartridge1"},
        {"the coin's games list", "CrossLinksHorizontal", "WorldChoice", "Cartridge1"},
        {"the leave question", "Leave Question", "Menu", "Leave"},
        {"the play-again question", "Again Question", "Menu", "PlayAgain"},
    };
    for (const Case& c : cases)
        for (const char* back : {"Escape", "GamepadB"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + back);
            ResetStaticRecords();
            Settings::DeleteAll();
            EventSystem::Reset();
            Time::SetTimeScale(1);  // the last case left its level paused
            Open(c.panel);
            GameObject* panel = Object(c.panel);
            ASSERT_TRUE(panel && panel->activeInHierarchy());
            const Ref<GameObject> answered = panel;  // a panel may be gone once answered
            const std::string shownBefore = Shown();
            const bool playing = Menu()->scriptPause && !Menu()->scriptPause->paused;
            const Vec3 tank = Object("Player") ? Object("Player")->transform().position() : Vec3{};
            for (const char* k : {"Right", "Left", "Down", "Right", "Up", "D", "P", "Space"}) {
                Key(k);
                ASSERT_TRUE(panel->activeInHierarchy()) << k;
                EXPECT_TRUE(Within(EventSystem::selected() ? EventSystem::selected()->gameObject() : nullptr, panel))
                    << k << ": the focus is on " << Focus();
            }
            EXPECT_EQ(CartridgeMove::currCartridge, 1) << "the carousel under it heard the arrows";
            EXPECT_EQ(Shown(), shownBefore);
            EXPECT_EQ(Menu()->scriptPause && !Menu()->scriptPause->paused, playing) << "P reached the pause";
            if (Object("Player")) {
                EXPECT_EQ(Object("Player")->transform().position(), tank);
            }

            // Held a while, as a player's press is: the key that answered stays spent until let go.
            Input::QueueKey(back, true);
            Frames(10);
            Input::QueueKey(back, false);
            Frames(15);  // a push message shrinks into the coin as it goes
            EXPECT_TRUE(!answered || !answered->activeInHierarchy());
            EXPECT_EQ(Shown(), c.under) << "one press answers the panel only";
            EXPECT_FALSE(engine.quitRequested());
            EXPECT_FALSE(RateMessageControl::GameIsRated());
            EXPECT_EQ(Focus(), c.focusAfter) << "the keys go back where they were";
        }
}

// Return in a question presses the control it has the focus on; the question's "No" comes first.
TEST_F(ModalPanels, ReturnAnswersWithTheFocusedControl) {
    OpenWorldChoice();
    Key("Escape");
    ASSERT_EQ(Shown(), "QuitQuestion");
    EXPECT_EQ(Focus(), "No");
    Key("Return");
    EXPECT_EQ(Shown(), "WorldChoice");
    EXPECT_FALSE(engine.quitRequested());
    Key("Escape");
    Key("Right");
    EXPECT_EQ(Focus(), "Yes");
    Key("Left");
    Key("Return");
    EXPECT_EQ(Shown(), "WorldChoice");
}

}  // namespace mirello
