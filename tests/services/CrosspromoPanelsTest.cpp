/*
 * Drives the coin and the app lists it opens, from a tap to the entries, pictures, notices,
 * reports and links that follow. A test writes its feeds, builds the scene, presses buttons
 * directly and then runs frames until the client's answer has arrived, since the feeds travel over
 * a real local connection. The lists are reached through the static references in Main, while the
 * coin's state decides whether a tap counts. That is why tests wait for Idle before they tap
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CrosspromoHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/CrossPromo.hpp"
#include "services/crosspromo/BannerPanel.hpp"
#include "services/crosspromo/Coin.hpp"
#include "services/crosspromo/CoinSpin.hpp"
#include "services/crosspromo/CrossLinks.hpp"
#include "services/crosspromo/CrossLinksAppPanel.hpp"

namespace mirello {
namespace {
using namespace Crosspromo;

// The client as the game scene builds it, under a start menu of its own, against a local server.
class CrosspromoPanels : public testing::CrosspromoTest {
protected:
    // Shared by the whole suite and made once; only screenshots draw with it.
    static inline std::unique_ptr<Renderer> renderer;
    static void SetUpTestSuite() { renderer = testing::HeadlessTestRenderer(1280, 720); }
    static void TearDownTestSuite() { renderer.reset(); }

    // Set by Build and owned by the scene, so they are null before it and stale once another scene
    // replaces it.
    GameObject* startMenu = nullptr;
    Coin* coin = nullptr;
    GameObject* coinObject = nullptr;

    void SetUp() override {
        // The size is set before the base class starts the game, so nothing begins with a size
        // left by another test.
        Screen::Set(1280, 720);
        testing::CrosspromoTest::SetUp();
    }
    void TearDown() override {
        // Screen is shared state: the portrait test leaves 720 by 1280 behind, and the next test
        // expects landscape.
        Screen::Set(1280, 720);
        testing::CrosspromoTest::TearDown();
    }

    // Built the way the game scene is: as a scene, so that every reference is set before anything
    // of it is created. The start menu shows once the scene stands.
    void Build() {
        // Registering only stores the recipe. The pointers are filled when LoadSceneNow runs it,
        // so the coin can be fetched only after that call.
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
        startMenu->SetActive(true);
        Frames(1);
    }

    // Searches depth first, the root included, and returns the first match or null. It ignores
    // whether an object is active, so a test can take hold of the hidden NoConnection notice
    // before it appears.
    static GameObject* Named(GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name == name) return root;
        for (Transform* child : root->transform().children())
            if (GameObject* found = Named(child->gameObject(), name)) return found;
        return nullptr;
    }
    // Calls the button itself rather than sending a pointer event, so position and anything drawn
    // on top play no part. A failed ASSERT here leaves only this helper, and the test continues.
    static void Press(GameObject* o) {
        ASSERT_TRUE(o);
        auto* button = o->GetComponent<Button>();
        ASSERT_TRUE(button) << o->name;
        button->Press();
    }
    static GameObject* Horizontal() { return Main::CrosslinksHorizontal.get(); }
    static GameObject* Vertical() { return Main::CrosslinksVertical.get(); }
    // Lists bundle names in child order. Entries already marked for destruction are skipped
    // because they can stay among the children until a later frame, and they would otherwise mix
    // with the new list.
    static std::vector<std::string> Names(GameObject* table) {
        std::vector<std::string> out;
        for (Transform* child : table->transform().children())
            if (!child->gameObject()->destroyRequested())
                if (auto* app = child->gameObject()->GetComponent<CrossLinksAppPanel>()) out.push_back(app->BundleName);
        return out;
    }
    // True for an empty table as well, so callers must check the number of entries alongside it.
    static bool IconsShown(GameObject* table) {
        for (Transform* child : table->transform().children()) {
            auto* app = child->gameObject()->GetComponent<CrossLinksAppPanel>();
            if (!app || !app->AppIcon->GetComponent<Image>()->texture) return false;
        }
        return true;
    }
    // Saves what the player sees when MIRELLO_TEST_SHOTS names a folder, for looking at.
    static void Shot(const std::string& name) {
        const char* folder = std::getenv("MIRELLO_TEST_SHOTS");
        if (folder && *folder && renderer) renderer->Screenshot(std::filesystem::path(folder) / (name + ".png"));
    }
    // Taps outside Idle are dropped, so this comes before any further tap that has to count.
    void WaitIdle() {
        ASSERT_TRUE(FramesUntil([&] { return coin->CurrentState == Coin::CoinState::Idle; }));
    }
};

TEST_F(CrosspromoPanels, TheCoinOpensTheLandscapeListWithIconsAndBanner) {
    WriteFeed("crosslinks.xml", Feed(Apps(5)));
    WriteFeed("banner.xml", Feed("<B><ButtonURL>https://store.example.org/banner</ButtonURL>"
                                 "<ImageURL>{base}images/banner_orbit_bakery.png</ImageURL>"
                                 "<BundleName>org.example.banner</BundleName></B>"));
    Build();
    Shot("crosspromo_start_menu");
    EXPECT_EQ(Main::PromoCoin.get(), coin);
    Press(Named(startMenu, "MenuCoin"));
    // No frame has run since the press: the state, the open list and the loading animation must
    // all change within the tap itself.
    EXPECT_EQ(coin->CurrentState, Coin::CoinState::OpenPanel);
    ASSERT_TRUE(Horizontal()->activeSelf());
    EXPECT_FALSE(Vertical()->activeSelf());
    EXPECT_TRUE(Named(Horizontal(), "LoadingAnimation")->activeSelf());
    Shot("crosspromo_loading");

    GameObject* side = Named(Horizontal(), "SideAppsTable");
    GameObject* common = Named(Horizontal(), "CommonAppsTable");
    auto* banner = Named(Horizontal(), "Banner");
    // Entries can stand before their pictures have loaded, so the wait covers the count, each icon
    // and the banner's texture. The count is tested first because IconsShown accepts empty tables.
    ASSERT_TRUE(FramesUntil([&] {
        return Names(side).size() + Names(common).size() == 5 && IconsShown(side) && IconsShown(common) &&
               banner->GetComponent<Image>()->texture;
    }));
    Frames(2);
    // Of five apps, numbers 1 and 3 go to the side, and 2, 4 and 5 keep their feed order in the
    // common table.
    EXPECT_EQ(Names(side), (std::vector<std::string>{"org.example.app1", "org.example.app3"}));
    EXPECT_EQ(Names(common), (std::vector<std::string>{"org.example.app2", "org.example.app4", "org.example.app5"}));
    EXPECT_FALSE(Named(Horizontal(), "LoadingAnimation")->activeSelf());
    EXPECT_FALSE(Named(Horizontal(), "NoConnection")->activeSelf());
    EXPECT_EQ(banner->GetComponent<BannerPanel>()->BundleName, "org.example.banner");
    auto* first = side->GetChild(0)->GetComponent<CrossLinksAppPanel>();
    EXPECT_EQ(first->AppName->GetComponent<Text>()->text, "App 1");
    EXPECT_EQ(first->AppPromoText->GetComponent<Text>()->text, "About App 1");
    EXPECT_EQ(first->ButtonURL, "https://store.example.org/app/org.example.app1");
    // The side table's panels stand right of the banner, the common ones below it.
    const Rect bannerRect = banner->GetComponent<RectTransform>()->ScreenRect();
    const Rect sideRect = side->GetChild(0)->GetComponent<RectTransform>()->ScreenRect();
    const Rect commonRect = common->GetChild(0)->GetComponent<RectTransform>()->ScreenRect();
    // Screen y grows downwards here: below the banner means a y at or past the banner's y plus its
    // height.
    EXPECT_GE(sideRect.x, bannerRect.x + bannerRect.width);
    EXPECT_GE(commonRect.y, bannerRect.y + bannerRect.height);
    Shot("crosspromo_app_list");
    WaitIdle();
    EXPECT_EQ(coin->animation->speed, 1);
}

// The landscape list moves the first and the third app beside the banner, whatever the count.
TEST_F(CrosspromoPanels, LandscapeListsOfEveryLength) {
    // With five apps the side takes 1 and 3. With two there is no third, so the side holds app 1
    // alone. A single app stays in the common table and leaves the side empty.
    struct Case {
        int apps;
        std::vector<std::string> side, common;
    } cases[] = {
        {3, {"org.example.app1", "org.example.app3"}, {"org.example.app2"}},
        {5, {"org.example.app1", "org.example.app3"}, {"org.example.app2", "org.example.app4", "org.example.app5"}},
        {2, {"org.example.app1"}, {"org.example.app2"}},
        {1, {}, {"org.example.app1"}},
    };
    // One scene serves all four cases, so each opening must fetch the feed anew and start from
    // empty tables.
    Build();
    GameObject* side = Named(Horizontal(), "SideAppsTable");
    GameObject* common = Named(Horizontal(), "CommonAppsTable");
    for (const Case& c : cases) {
        WriteFeed("crosslinks.xml", Feed(Apps(c.apps)));
        Press(Named(startMenu, "MenuCoin"));
        // The total must match exactly: entries left over from the longer list before would keep a
        // shorter one from ever passing.
        ASSERT_TRUE(FramesUntil([&] { return Names(side).size() + Names(common).size() == size_t(c.apps); })) << c.apps;
        EXPECT_EQ(Names(side), c.side) << c.apps;
        EXPECT_EQ(Names(common), c.common) << c.apps;
        // The coin has to be idle before the loop comes round, or the next case's tap would be
        // ignored and its list never open.
        WaitIdle();
        Press(Named(Horizontal(), "CrossLinksHorizontalClose"));
        EXPECT_FALSE(Horizontal()->activeSelf());
        // Removal takes effect after the close call, and childCount, unlike Names, also counts
        // entries still waiting to be destroyed. One frame lets them go.
        Frames(1);
        EXPECT_EQ(side->childCount() + common->childCount(), 0) << "closing clears the entries";
    }
}

TEST_F(CrosspromoPanels, APortraitScreenGetsTheVerticalList) {
    // Set after SetUp, which forces landscape, and before the scene is built and the coin pressed.
    Screen::Set(720, 1280);
    WriteFeed("crosslinks.xml", Feed(Apps(3)));
    Build();
    Press(Named(startMenu, "MenuCoin"));
    ASSERT_TRUE(Vertical()->activeSelf());
    EXPECT_FALSE(Horizontal()->activeSelf());
    GameObject* apps = Named(Vertical(), "CommonAppsTable");
    ASSERT_TRUE(FramesUntil([&] { return Names(apps).size() == 3; }));
    // The vertical list has no side table to fill, so the apps keep their plain feed order 1, 2,
    // 3.
    EXPECT_EQ(Names(apps), (std::vector<std::string>{"org.example.app1", "org.example.app2", "org.example.app3"}));
}

// Every way the list can fail to load ends in the no-connection notice, never in a crash.
TEST_F(CrosspromoPanels, AListThatCannotLoadShowsTheNoConnectionNotice) {
    // The cases fail at different stages: connecting, the HTTP answer, parsing and size. The last
    // feed is well formed but carries 307200 spaces inside its root.
    struct Case {
        const char* what;
        std::string feed;  // empty: no feed file, so the server answers 404
        bool serverDown;
    } cases[] = {
        {"server down", "", true},
        {"no feed on the server", "", false},
        {"not XML", "<html><body>maintenance", false},
        {"two roots", "<?xml version=\"1.0\"?><a/><b/>", false},
        {"over the size limit", Feed(std::string(300 * 1024, ' ')), false},
    };
    for (const Case& c : cases) {
        Fresh();
        if (!c.feed.empty()) WriteFeed("crosslinks.xml", c.feed);
        // The client was given the address in SetUp, so it still calls a port where the server no
        // longer listens.
        if (c.serverDown) server.reset();
        Build();
        Press(Named(startMenu, "MenuCoin"));
        GameObject* notice = Named(Horizontal(), "NoConnection");
        // The pointer was taken while the notice could still be hidden; the wait watches that same
        // object turn active.
        ASSERT_TRUE(FramesUntil([&] { return notice->activeSelf(); })) << c.what;
        EXPECT_FALSE(Named(Horizontal(), "LoadingAnimation")->activeSelf()) << c.what;
        EXPECT_EQ(Named(Horizontal(), "CommonAppsTable")->childCount(), 0) << c.what;
        if (c.serverDown) Shot("crosspromo_no_connection");
    }
}

TEST_F(CrosspromoPanels, TapsOnAppsAndTheBannerAreReportedAndOpened) {
    // The list is Moss, app1, app2. The first and third go beside the banner, so the side table
    // holds Moss and app2, and its child 0 is the entry with the ampersand.
    WriteFeed("crosslinks.xml", Feed(App("Moss &amp; Gears", "org.example.moss&amp;gears") + Apps(2)));
    WriteFeed("banner.xml", Feed("<B><ButtonURL>https://store.example.org/banner</ButtonURL>"
                                 "<ImageURL>{base}images/banner_orbit_bakery.png</ImageURL>"
                                 "<BundleName>org.example.banner app</BundleName></B>"));
    Build();
    Press(Named(startMenu, "MenuCoin"));
    GameObject* side = Named(Horizontal(), "SideAppsTable");
    auto* banner = Named(Horizontal(), "Banner")->GetComponent<BannerPanel>();
    // The list and the banner come from separate feeds and may arrive in either order, so both
    // must be in place before the presses.
    ASSERT_TRUE(FramesUntil([&] { return Names(side).size() == 2 && !banner->ButtonURL.empty(); }));
    Press(side->GetChild(0));
    Press(banner->gameObject());
    ASSERT_TRUE(FramesUntilReports(2));
    // Two requests at once may arrive in either order.
    std::map<std::string, std::string> targets;
    // Keying by report type removes the arrival order from the comparison. A missing or unexpected
    // type still fails it.
    for (const auto& r : server->reports()) targets[r.Get("ReportType")] = r.Get("TargetBundleName");
    // The entity has become a plain ampersand, and both it and the space in the banner's name must
    // survive the trip to the server.
    EXPECT_EQ(targets, (std::map<std::string, std::string>{{"CrosspromoTransition", "org.example.moss&gears"},
                                                           {"BannerTransition", "org.example.banner app"}}));
    // Links are compared in order, unlike the reports, because they are caught in the order of the
    // two presses.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.org/app/org.example.moss&gears",
                                                "https://store.example.org/banner"}));
}

TEST_F(CrosspromoPanels, TheSocialButtonsCloseTheListAndOpenTheirPages) {
    Build();
    // Changed after the scene stands but before the list opens, so the flag has to be read at
    // opening time. No feed is written: the social buttons must work without a list.
    Main::twitterButton = false;
    Press(Named(startMenu, "MenuCoin"));
    EXPECT_FALSE(Named(Horizontal(), "CrossLinksHorizontalTwitter")->activeSelf());
    GameObject* facebook = Named(Horizontal(), "CrossLinksHorizontalFacebook");
    ASSERT_TRUE(facebook->activeSelf());
    Press(facebook);
    EXPECT_FALSE(Horizontal()->activeSelf());
    EXPECT_EQ(opened, (std::vector<std::string>{Main::facebookLink}));
}

// Taps while the coin turns down or opens are ignored, and so is holding it still.
TEST_F(CrosspromoPanels, TheCoinIgnoresTapsOutsideIdle) {
    Build();
    const float pressed = Time::time();
    Press(coinObject);
    ASSERT_EQ(coin->CurrentState, Coin::CoinState::OpenPanel);
    // Hidden by hand so that a wrongly accepted second tap would show itself by opening the list
    // again.
    Horizontal()->SetActive(false);
    Frames(12);  // 0.2 s: still opening
    Press(coinObject);
    // Holding still also requires Idle. During the opening it must leave the speed alone, hence
    // the check for a value other than 0.
    coin->SetZeroSpeed();
    EXPECT_FALSE(Horizontal()->activeSelf());
    EXPECT_NE(coin->animation->speed, 0);
    WaitIdle();
    // Four steps of 0.2 s make 0.8 s, measured from the first press. The margin of 0.05 s is three
    // frames at 60 a second.
    EXPECT_NEAR(Time::time() - pressed, 0.8, 0.05) << "the open ramp takes four steps of 0.2 s";

    // Writing QuickTurn is a request: the coin picks it up on its next frame, moves to TurnDown
    // and spins at speed 5.
    coin->CurrentState = Coin::CoinState::QuickTurn;
    Frames(1);
    EXPECT_EQ(coin->CurrentState, Coin::CoinState::TurnDown);
    EXPECT_EQ(coin->animation->speed, 5);
    Press(coinObject);
    EXPECT_FALSE(Horizontal()->activeSelf());
    WaitIdle();

    // The same tap that was dropped twice above works now that the coin is idle.
    Press(coinObject);
    EXPECT_TRUE(Horizontal()->activeSelf());
    WaitIdle();
    coin->SetZeroSpeed();
    EXPECT_EQ(coin->animation->speed, 0);
    // Ten seconds at 60 frames each are 600 frames; two more leave room for the change back to
    // speed 1.
    Frames(10 * 60 + 2);
    EXPECT_EQ(coin->animation->speed, 1) << "held still for ten seconds";
}

}  // namespace
}  // namespace mirello
