#include <gtest/gtest.h>

#include <string>

#include "MenuHarness.hpp"
#include "game/state/GameStart.hpp"
#include "localisation/Localisation.hpp"
#include "localisation/SplashLoad.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/Screen.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/GameScene.hpp"

namespace mirello {
namespace {

class NewcomerHint : public testing::MenuTest {
protected:
    // A level opened as the playtest opens it, past the first scene's language choice.
    void OpenIn(const std::string& language, int world, int level) {
        SystemLanguage::overrideName = language;
        SetPlaytest(world, level);
        ASSERT_TRUE(engine.LoadSceneNow("Game", [] { GameObject::Create("Splash Load")->AddComponent<SplashLoad>(); }));
    }
    static std::string Entry(const std::string& language) {
        return ReadLanguageTable(Assets().LoadText("Localisation/" + language + ".xml").value_or(""))
            .strings["NewcomerHint"];
    }
};

// A world's first level tells the controls and the aim on its start screen, in the language and
// its face; later levels do not, and the line goes with the start screen.
TEST_F(NewcomerHint, AWorldsFirstLevelTellsTheControlsAndTheAim) {
    struct Case {
        const char* language;
        int world, level;
        bool shown;
    } cases[] = {
        {"English", 1, 1, true}, {"Russian", 1, 1, true},  {"Chinese", 1, 1, true},
        {"English", 3, 1, true}, {"English", 1, 2, false}, {"Russian", 2, 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.world) + "-" + std::to_string(c.level));
        if (&c != cases) Fresh();
        OpenIn(c.language, c.world, c.level);
        Frames(60);  // the curtains hold the screen
        ASSERT_EQ(GameStart::Showing(), "levelStart");
        GameObject* hint = Object("Newcomer Hint");
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->activeInHierarchy(), c.shown);
        if (c.shown) {
            const Text* text = hint->GetComponent<Text>();
            const std::string entry = Entry(c.language);
            EXPECT_FALSE(entry.empty());
            EXPECT_EQ(text->text, entry);
            if (std::string(c.language) == "Chinese") {
                EXPECT_EQ(text->font, Fonts::kCjkFamily);
            }
        }
        Frames(90);
        EXPECT_EQ(GameStart::Showing(), "playing");
        EXPECT_FALSE(hint->activeInHierarchy());
    }
}

// The line lies inside the window at every shape, a narrow one shrinking its letters.
TEST_F(NewcomerHint, TheLineStaysOnScreenAtEveryShape) {
    struct Size {
        int width, height;
    } sizes[] = {{1280, 720}, {1024, 768}, {1200, 500}, {3840, 1080}, {720, 1280}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        if (&size != sizes) Fresh();
        Screen::Set(size.width, size.height);
        OpenIn("German", 1, 1);  // among the longest lines
        Frames(60);
        GameObject* hint = Object("Newcomer Hint");
        ASSERT_TRUE(hint && hint->activeInHierarchy());
        const Rect r = hint->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, size.width);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, size.height);
        const Text* text = hint->GetComponent<Text>();
        EXPECT_TRUE(text->shrinkToFit);
        EXPECT_FALSE(text->text.empty());
    }
}

}  // namespace
}  // namespace mirello
