#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Records.hpp"
#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/Social.hpp"
#include "services/ShippedSettings.hpp"
#include "services/social/RateMessage.hpp"
#include "services/social/RateMessageControl.hpp"

namespace mirello {

namespace {
// Starts of the app on one device: each start is a new run (the static records as the app starts
// them) that builds the scene's social objects; the settings store carries over.
class RatePrompt : public testing::GameTest {
protected:
    SocialObjects social;
    std::vector<std::string> opened;

    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        OsBridge::SetOpenHook([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        OsBridge::SetOpenHook({});
        Input::Reset();
        GameTest::TearDown();
    }
    // A load of the scene within the running run.
    void Load() {
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1);
        social = BuildSocial();
        Frames(2);
    }
    void StartApp() {
        ResetStaticRecords();
        Load();
    }
    bool PromptShown() const { return social.rateMessage->gameObject()->activeSelf(); }
};
}  // namespace

// Declining every time: the prompt comes on the 4th, 11th and 21st start and never otherwise;
// the count grows by one a start, on the first load of the run only.
TEST_F(RatePrompt, ShowsOnTheFourthEleventhAndTwentyFirstStartOnly) {
    std::vector<int> shownOn;
    for (int start = 1; start <= 25; ++start) {
        StartApp();
        if (PromptShown()) {
            shownOn.push_back(start);
            social.noButton->Press();
            EXPECT_FALSE(PromptShown()) << "closed on start " << start;
        }
        EXPECT_EQ(Settings::GetInt(keys::kGameLaunch), start);
        Load();  // back to the menu in the same run
        EXPECT_FALSE(PromptShown()) << "a second load of start " << start;
        EXPECT_EQ(Settings::GetInt(keys::kGameLaunch), start) << "a second load counted";
    }
    EXPECT_EQ(shownOn, (std::vector<int>{4, 11, 21}));
    EXPECT_TRUE(opened.empty());
}

// Rating ends the prompts and the counting for good, and opens the store's web page.
TEST_F(RatePrompt, AfterRatingNoPromptAndNoCount) {
    ServiceConfig::SetShipped(testing::ShippedServiceSettings());
    const std::string id = testing::ShippedPackageId();
    ASSERT_FALSE(id.empty());
    Settings::SetInt(keys::kGameLaunch, 3);
    StartApp();
    ASSERT_TRUE(PromptShown());
    social.yesButton->Press();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(Settings::GetInt(keys::kGameIsRated), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + id}))
        << "the game's own page";
    for (int start = 5; start <= 25; ++start) {
        StartApp();
        EXPECT_FALSE(PromptShown()) << "start " << start;
    }
    EXPECT_EQ(Settings::GetInt(keys::kGameLaunch), 4);
}

// The back key closes the prompt as its close button does: no rating, the count goes on.
TEST_F(RatePrompt, TheBackKeyClosesIt) {
    for (const char* key : {"Escape", "GamepadBack"}) {
        Settings::SetInt(keys::kGameLaunch, 10);
        Settings::DeleteKey(keys::kGameIsRated);
        StartApp();
        ASSERT_TRUE(PromptShown()) << key;
        Input::QueueKey(key, true);
        Frames(1);
        Input::QueueKey(key, false);
        Frames(1);
        EXPECT_FALSE(PromptShown()) << key;
        EXPECT_FALSE(RateMessageControl::GameIsRated()) << key;
    }
    EXPECT_TRUE(opened.empty());
}

// The prompt speaks Russian on Russian, Belarusian and Ukrainian systems and English elsewhere,
// whatever language table the game uses.
TEST_F(RatePrompt, ItsTextsFollowTheSystemLanguage) {
    const std::string ru[] = {"Понравилась игра? Напишите отзыв и поставьте хорошую оценку!", "Оценить", "Закрыть"};
    const std::string en[] = {"Enjoying the game? How about giving us a positive review?", "Rate", "Close"};
    struct Case {
        const char* system;
        const std::string* texts;
    } cases[] = {{"Russian", ru}, {"Belarusian", ru}, {"Ukrainian", ru},
                 {"Polish", en},  {"Chinese", en},    {"English", en}};
    for (const Case& c : cases) {
        SystemLanguage::overrideName = c.system;
        Load();
        EXPECT_EQ(social.RateMenu->text, c.texts[0]) << c.system;
        EXPECT_EQ(social.YesBtn->text, c.texts[1]) << c.system;
        EXPECT_EQ(social.NoBtn->text, c.texts[2]) << c.system;
    }
}

TEST(StoreLink, OnlyAPackageIdBecomesAWebPage) {
    struct Case {
        const char* link;
        const char* page;
    } cases[] = {
        {"market://details?id=org.example.game_2", "https://play.google.com/store/apps/details?id=org.example.game_2"},
        {"market://details?id=a_b.C9", "https://play.google.com/store/apps/details?id=a_b.C9"},
        {"market://details?id=", ""},
        {"market://details?id=com.x&evil=1", ""},
        {"market://details?id=com.x/../y", ""},
        {"market://details?id=com x", ""},
        {"market://search?q=tanks", ""},
        {"https://example.org/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreWebPage(c.link), c.page) << c.link;
}

}  // namespace mirello
