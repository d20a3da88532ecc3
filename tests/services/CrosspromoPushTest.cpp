/*
 * Checks when a push campaign may show and what its panel does in a scene. The show rules are
 * tested on PushCampaign directly, with the stored "Count" and "ShowTime" settings as both input
 * and result. The scene tests write a feed, build a small menu scene, run frames until the panel
 * appears and then press its buttons or the back key. Settings and Main::ShowedInThisLaunch
 * outlive a scene, and the tests that reload depend on that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CrosspromoHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/CrossPromo.hpp"
#include "services/crosspromo/Coin.hpp"
#include "services/crosspromo/CoinSpin.hpp"
#include "services/crosspromo/PushCampaign.hpp"
#include "services/crosspromo/PushPanel.hpp"

namespace mirello {
namespace {
using namespace Crosspromo;
using std::chrono::hours;
using std::chrono::system_clock;

class CrosspromoShowRules : public testing::GameTest {};

PushCampaign Campaign(const std::string& id, int showCount) {
    PushCampaign c;
    c.PushCampaignId = id;
    c.ShowCount = showCount;
    return c;
}

TEST_F(CrosspromoShowRules, TwoWholeDaysMustPassBetweenShowings) {
    // The clock moves on between filling this table and the check, so the 48-hour case is at the
    // limit or just past it, while the 47-hour case has an hour to spare.
    struct Case {
        const char* what;
        std::string stored;  // "ShowTime" + id
        bool time;
    } cases[] = {
        {"never shown", "", true},
        {"47 hours ago", PushCampaign::FormatLocalTime(system_clock::now() - hours(47)), false},
        {"48 hours ago", PushCampaign::FormatLocalTime(system_clock::now() - hours(48)), true},
        {"a minute ago", PushCampaign::FormatLocalTime(system_clock::now() - std::chrono::minutes(1)), false},
        {"a year ago", PushCampaign::FormatLocalTime(system_clock::now() - hours(24 * 365)), true},
        {"unreadable: shown again, the count still bounds it", "the day before yesterday", true},
    };
    for (const Case& c : cases) {
        // Each case shows the same campaign id, so what the last one stored has to go first.
        Settings::DeleteAll();
        const PushCampaign campaign = Campaign("spring sale", 5);
        if (!c.stored.empty()) Settings::SetString("ShowTimespring sale", c.stored);
        // IsTimeToShow is asked first because isPassibleToShow is not a mere question: when it
        // answers true it also stores the time and raises the count, and the two-day rule would
        // then refuse.
        EXPECT_EQ(campaign.IsTimeToShow(), c.time) << c.what;
        EXPECT_EQ(campaign.isPassibleToShow(), c.time) << c.what;
        EXPECT_EQ(Settings::GetInt("Countspring sale"), c.time ? 1 : 0) << c.what << ": counted only when shown";
    }
}

TEST_F(CrosspromoShowRules, TheCountBoundsTheShowingsOnTheDevice) {
    // The stored count must be below showCount: 2 of 3 shows and becomes 3, 1 of 1 is refused and
    // stays 1. Zero and negative limits never show.
    struct Case {
        int showCount;
        int storedCount;
        bool shows;
    } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {3, 2, true}, {-1, 0, false}};
    for (const Case& c : cases) {
        Settings::DeleteAll();
        const PushCampaign campaign = Campaign("a", c.showCount);
        // A stored count of 0 is left as a missing key, the state of a campaign the device has not
        // seen.
        if (c.storedCount) Settings::SetInt("Counta", c.storedCount);
        EXPECT_EQ(campaign.isPassibleToShow(), c.shows) << c.showCount << "/" << c.storedCount;
        EXPECT_EQ(Settings::GetInt("Counta"), c.storedCount + (c.shows ? 1 : 0));
        // A refused showing must leave no time behind, or it would delay a later one that is
        // allowed.
        EXPECT_EQ(Settings::HasKey("ShowTimea"), c.shows);
    }
    // Shown once with a count of 1: never again, even days later.
    Settings::DeleteAll();
    const PushCampaign once = Campaign("once", 1);
    ASSERT_TRUE(once.isPassibleToShow());
    // Moving the stored time back thirty days takes the two-day rule out of play, so only the
    // used-up count can refuse.
    Settings::SetString("ShowTimeonce", PushCampaign::FormatLocalTime(system_clock::now() - hours(24 * 30)));
    EXPECT_FALSE(once.isPassibleToShow());
}

TEST_F(CrosspromoShowRules, TheLastShowingReadsBackToTheSecond) {
    // The text holds whole seconds, so the time is cut to seconds before it is compared with what
    // was read back.
    const auto now = std::chrono::floor<std::chrono::seconds>(system_clock::now());
    const std::string text = PushCampaign::FormatLocalTime(now);
    auto back = PushCampaign::ParseLocalTime(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, now) << text;
    EXPECT_FALSE(PushCampaign::ParseLocalTime(""));
    // The whole text has to be a time; a valid beginning is not enough.
    EXPECT_FALSE(PushCampaign::ParseLocalTime(text + " and more"));
}

// The push message of the game scene against a local server.
class CrosspromoPush : public testing::CrosspromoTest {
protected:
    // One renderer serves the whole suite: it is made before the first test and freed after the
    // last.
    static inline std::unique_ptr<Renderer> renderer;
    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(1280, 720); }
    static void TearDownTestSuite() { renderer.reset(); }
    // Saves what the player sees when MIRELLO_TEST_SHOTS names a folder, for looking at.
    static void Shot(const std::string& name) {
        // An unset variable and an empty one both mean that no picture is saved.
        const char* folder = std::getenv("MIRELLO_TEST_SHOTS");
        if (folder && *folder && renderer) renderer->Screenshot(std::filesystem::path(folder) / (name + ".png"));
    }

    GameObject* startMenu = nullptr;
    Coin* coin = nullptr;
    GameObject* coinObject = nullptr;

    // Built the way the game scene is: as a scene, so that every reference is set before anything
    // of it is created. The start menu shows once the scene stands.
    void Build(bool enabled = true) {
        // The function runs when the scene is loaded, not here. It fills startMenu and coinObject
        // anew each time, so pointers taken from an earlier Build must not be used after a reload.
        engine.RegisterScene("Crosspromo Test", [this] {
            GameObject* menus = GameObject::Create("Menus");
            auto* canvas = menus->AddComponent<Canvas>();
            canvas->referenceResolution = {1280, 720};
            canvas->sortingOrder = 20;
            menus->AddComponent<RectTransform>()->Stretch();
            startMenu = GameObject::Create("World Choice", menus);
            startMenu->AddComponent<RectTransform>()->Stretch();
            startMenu->AddComponent<Image>("")->color = {0.05f, 0.06f, 0.08f, 1};
            startMenu->SetActive(false);
            coinObject = BuildCrossPromo(startMenu);
        });
        ASSERT_TRUE(engine.LoadSceneNow("Crosspromo Test"));
        coin = coinObject->GetComponent<Coin>();
        // Switched off after the load, so that nothing done while loading can undo it, and before
        // the menu shows. Build never writes true, so a Reload after Build(false) counts on the
        // scene to switch the client on again.
        if (!enabled) Main::enabled = false;
        startMenu->SetActive(true);
        Frames(1);
    }
    // A reload of the game scene: everything goes, the static records stay.
    void Reload() { Build(); }
    static GameObject* Find(const std::string& name) { return GameObject::Find(name); }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    static void Press(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        ASSERT_TRUE(o) << name;
        o->GetComponent<Button>()->Press();
    }
    // Null while no panel exists, so tests use it both to wait for the panel and to see that it is
    // gone.
    static PushPanel* Shown() {
        GameObject* o = GameObject::Find("PushPanel");
        return o ? o->GetComponent<PushPanel>() : nullptr;
    }
};

TEST_F(CrosspromoPush, AMessageShowsOnceAndFliesIntoTheCoin) {
    WriteFeed("push.xml", Feed(Campaign("lake launch & more", "2", "Lantern Lake")));
    Build();
    ASSERT_TRUE(FramesUntil([] { return Shown() != nullptr; }));
    PushPanel* push = Shown();
    EXPECT_TRUE(Main::ShowedInThisLaunch);
    EXPECT_EQ(push->PushCampaignId, "lake launch & more");
    EXPECT_EQ(push->AppName->GetComponent<Text>()->text, "Lantern Lake");
    EXPECT_EQ(push->AppPromoText->GetComponent<Text>()->text, "Try Lantern Lake");
    EXPECT_EQ(push->ButtonText->GetComponent<Text>()->text, "Play");
    // The count and the time are already stored when the panel is up; closing it is not what makes
    // it count.
    EXPECT_EQ(Settings::GetInt("Countlake launch & more"), 1);
    EXPECT_FALSE(Settings::GetString("ShowTimelake launch & more").empty());
    ASSERT_TRUE(FramesUntilReports(1));
    EXPECT_EQ(server->reports()[0].Get("ReportType"), "PushShow");
    EXPECT_EQ(server->reports()[0].Get("PushCampaignId"), "lake launch & more");
    // The picture may arrive later than the panel, so it is awaited before the screenshot is
    // taken.
    ASSERT_TRUE(FramesUntil([&] { return push->AppIcon->GetComponent<Image>()->texture != nullptr; }));
    Shot("crosspromo_push");

    // The close flight: 20 frames from the panel's place to the coin's, shrinking all the way.
    auto* rect = push->gameObject()->GetComponent<RectTransform>();
    // The coin's place is known in screen points, while the panel moves in the canvas's local
    // coordinates. The conversion puts both in one space, so that their distance means something.
    Vec2 target;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(Main::CrosspromoCanvas->GetComponent<RectTransform>(),
                                                                  Main::PromoCoinScreenPosition, &target));
    // Taken before the press, because the flight changes anchoredPosition.
    const Vec2 start = rect->anchoredPosition;
    Press("PushClose");
    std::vector<float> distances, scales;
    // Stops one frame short of the twenty, while the panel still exists. Shown() is checked before
    // `rect` and `push` are read, since both point into the panel and dangle once it is destroyed.
    for (int i = 0; i < 19; ++i) {
        Frames(1);
        if (i == 9) Shot("crosspromo_push_flight");
        ASSERT_TRUE(Shown()) << "frame " << i;
        distances.push_back((rect->anchoredPosition - target).Length());
        scales.push_back(push->transform().localScale().x);
    }
    for (size_t i = 1; i < distances.size(); ++i) {
        EXPECT_LT(distances[i], distances[i - 1]);
        EXPECT_LT(scales[i], scales[i - 1]);
    }
    // A flight in twenty equal steps would have 1/20 of the way left after 19 frames, which is
    // inside the tenth allowed here.
    EXPECT_LT(distances.back(), (start - target).Length() * 0.1f);
    // The coin must not start its turn while the panel is still on its way.
    EXPECT_NE(coin->CurrentState, Coin::CoinState::TurnDown);
    // One frame for the twentieth step and one to spare for the panel's removal.
    Frames(2);
    EXPECT_FALSE(Shown()) << "destroyed once it reached the coin";
    EXPECT_EQ(coin->CurrentState, Coin::CoinState::TurnDown) << "the coin gives its quick turn";
    EXPECT_EQ(coin->animation->speed, 5);

    // A reload in the same run shows no other message and does not even ask for one.
    Reload();
    // Thirty frames give a wrongly sent request time to reach the server; the request count below
    // must still be the 1 from the first load.
    Frames(30);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(server->feedRequests("PushCampaignXMLOut.php"), 1);
    EXPECT_EQ(Settings::GetInt("Countlake launch & more"), 1);
}

TEST_F(CrosspromoPush, OnlyTheFirstQualifyingCampaignShowsAndCounts) {
    // "spent" has used its single showing and "never" allows none, so the search must pass over
    // both without writing their settings. "second" would qualify, but asking it would already
    // count a showing, so the search has to stop at "first".
    Settings::SetInt("Countspent", 1);
    WriteFeed("push.xml", Feed(Campaign("spent", "1") + Campaign("never", "0") + Campaign("first", "1", "First") +
                               Campaign("second", "3", "Second")));
    Build();
    ASSERT_TRUE(FramesUntil([] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->PushCampaignId, "first");
    EXPECT_EQ(Settings::GetInt("Countfirst"), 1);
    EXPECT_FALSE(Settings::HasKey("Countsecond"));
    EXPECT_FALSE(Settings::HasKey("Countnever"));
    EXPECT_EQ(Settings::GetInt("Countspent"), 1);
}

TEST_F(CrosspromoPush, ItsButtonOpensTheStoreAndReportsTheTransition) {
    WriteFeed("push.xml", Feed(Campaign("go", "1")));
    Build();
    ASSERT_TRUE(FramesUntil([] { return Shown() != nullptr; }));
    Frames(1);  // it has shown
    Press("PushButton");
    // No frame runs between the press and this check: the store button removes the panel at once,
    // without the flight of the close button.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.org/app/go"}));
    ASSERT_TRUE(FramesUntilReports(2));
    // The showing and the transition are two separate requests that may arrive in either order, so
    // they are told apart by type and not by position. Each comparison adds 0 or 1.
    int transitions = 0;
    for (const auto& r : server->reports()) transitions += r.Get("ReportType") == "PushTransition";
    EXPECT_EQ(transitions, 1);
}

// The back key closes it too; pressed twice, the panel still goes only once.
TEST_F(CrosspromoPush, TheBackKeyClosesIt) {
    // Input::BeginFrame runs at the start of each frame, so that the keys queued below are taken
    // up as the frames go by.
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    WriteFeed("push.xml", Feed(Campaign("back", "1")));
    Build();
    ASSERT_TRUE(FramesUntil([] { return Shown() != nullptr; }));
    Input::QueueKey("Escape", true);
    Frames(1);
    Input::QueueKey("Escape", false);
    Frames(3);
    // The second press comes in the fifth frame after the first, while the twenty-frame flight is
    // still under way. The 25 frames that follow cover the rest of it.
    Input::QueueKey("Escape", true);
    Frames(1);
    Input::QueueKey("Escape", false);
    Frames(25);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(coin->CurrentState, Coin::CoinState::TurnDown);
    // Input's state is static and would otherwise carry over into the next test.
    Input::Reset();
}

// Nothing is asked for while the client is off, and a feed with nothing to show leaves the run
// free for a later one.
TEST_F(CrosspromoPush, NothingShowsWhenOffOrWhenNoCampaignQualifies) {
    WriteFeed("push.xml", Feed(Campaign("one", "1")));
    Build(false);
    Frames(30);
    EXPECT_EQ(server->feedRequests("PushCampaignXMLOut.php"), 0);
    EXPECT_FALSE(Shown());

    WriteFeed("push.xml", Feed(Campaign("zero", "0")));
    Reload();
    // Still 1 in total, because the load with the client off asked for nothing.
    ASSERT_TRUE(FramesUntil([&] { return server->feedRequests("PushCampaignXMLOut.php") == 1; }));
    // The server counts a request when it gets it, which is before the client has read the answer;
    // these frames let a wrong panel appear.
    Frames(10);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Main::ShowedInThisLaunch);

    // "one" was in the first feed too, but that feed was never fetched, so its single showing is
    // still unused.
    WriteFeed("push.xml", Feed(Campaign("one", "1")));
    Reload();
    ASSERT_TRUE(FramesUntil([] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->PushCampaignId, "one");
}

// What a feed sends reaches the terminal only as text: its control bytes show as \xNN in every
// line that quotes it (a skipped entry, an unreadable showing, a refused link).
TEST_F(CrosspromoPush, FeedTextReachesTheTerminalEscaped) {
    const std::string id = "odd\x1b[31m";
    PushCampaign odd;
    odd.PushCampaignId = id;
    // A stored time that cannot be read does not hold the campaign back, so it still shows and the
    // message about the bad value gets written.
    Settings::SetString(odd.TimeKey(), "\x1b]0;title\x07");
    WriteFeed("push.xml", Feed(Campaign("many", "\x1b[2J7") + Campaign(id, "1")));
    ::testing::internal::CaptureStderr();
    Build();
    // The result is kept in a variable because a failing ASSERT would return here with stderr
    // still captured. Nothing may leave the test before GetCapturedStderr.
    const bool shown = FramesUntil([] { return Shown() != nullptr; });
    if (shown) {
        Frames(1);
        Press("PushButton");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown) << err;
    EXPECT_TRUE(opened.empty()) << "an address with control bytes is not handed on";
    // The doubled backslashes make these look for the four visible characters \x1b, not for the
    // control byte itself.
    for (const char* line : {"has ShowCount \"\\x1b[2J7\", not a number",
                             "push campaign odd\\x1b[31m: unreadable last showing \"\\x1b]0;title\\x07\"",
                             "not opening \"https://store.example.org/app/odd\\x1b[31m\""})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    // Searches the whole output, so a raw byte in some other line fails the test too.
    for (const char control : {'\x1b', '\x07'}) EXPECT_EQ(err.find(control), std::string::npos) << err;
}

}  // namespace
}  // namespace mirello
