#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "AdsHarness.hpp"
#include "LocalHttpServer.hpp"
#include "app/Records.hpp"
#include "base/StoredKeys.hpp"
#include "localisation/Localisation.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/Startup.hpp"
#include "services/social/OrvaneAnalytics.hpp"
#include "services/startup/Consent.hpp"
#include "services/startup/Splash.hpp"

namespace mirello {
namespace {

// The real scenes in their build order, loaded by the engine and stepped in fixed 1/60 s frames;
// buttons are clicked with the pointer through the event system. The ads facade is the one the
// first scene makes, served by the local ad network; "Game" is the real game scene, counted.
class Startup : public testing::AdsTest {
protected:
    int gameLoads = 0;

    Startup() {
        ResetStaticRecords();
        Settings::DeleteAll();
        SetPlaytest(0, 0);
        Screen::Set(1280, 720);
        Input::Reset();
        EventSystem::Reset();
        engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
        RegisterScenes(engine);
        engine.RegisterScene("Game", [this] {
            ++gameLoads;
            BuildGameScene();
        });
        Ads(AdFill::Fill, 0.5);
        Shipped(AllAds());
    }
    ~Startup() override {
        Input::Reset();
        ResetStaticRecords();
        Settings::DeleteAll();
    }

    // The shipped settings the first scene's facade is made from.
    static void Shipped(const ApiInfor& builtIn, const std::string& policyHost = "https://policy.test") {
        ServiceConfig::SetShipped(
            {{"storeHost", "https://store.test"},
             {"privacyPolicyHost", policyHost},
             {"api", {{"Prefix", "t"}, {"IsUseRemoteData", false}, {"AndroidApiInfor", builtIn.ToJson()}}}});
    }
    static void Ads(AdFill fill, double latency) {
        LocalAdSettings ads;
        ads.banner = AdFill::NoFill;
        ads.interstitial = ads.reward = fill;
        ads.latencySeconds = latency;
        LocalAdNetwork::Configure(ads);
    }

    // A start of the app: a new engine state with the stored settings kept.
    void Launch(const std::string& scene = FirstScene()) {
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1);
        API::ResetToInitial();
        LocalAdNetwork::ResetForTests();
        gameLoads = 0;
        ASSERT_TRUE(OpenFirstScene(engine, scene));
    }

    std::string Scene() const { return engine.sceneName(); }
    // Frames until `done` holds, at most `limit` seconds; the seconds it took.
    double SecondsUntil(const std::function<bool()>& done, double limit = 12) {
        int frames = 0;
        while (!done() && frames < limit * 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(done()) << "still not there after " << limit << " s";
        return frames / 60.0;
    }
    double SecondsUntilScene(const std::string& name, double limit = 12) {
        return SecondsUntil([&] { return Scene() == name; }, limit);
    }

    // A press and a release at the middle of the named control, each in its own frame.
    void Click(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        Input::QueuePointer(centre, 0);
        Frames(1);
        Input::QueuePointer(centre, 2);
        Frames(1);
    }
    static bool Shown(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        return o && o->activeInHierarchy();
    }
};

TEST_F(Startup, TheScenesStandInTheirBuildOrder) {
    Launch();
    EXPECT_EQ(Scene(), kConsentScene);
    EXPECT_EQ(engine.sceneBuildIndex(), 0);
    SceneManager::LoadScene(isPrivacyPolicyAccepted::kSplashBuildIndex);
    Frames(1);
    EXPECT_EQ(Scene(), kSplashScene);
    EXPECT_EQ(engine.sceneBuildIndex(), 1);
}

// Anything but a stored 1 is no consent: the panel shows on this start and on the next.
TEST_F(Startup, UntilAcceptedTheConsentPanelShowsOnEveryStart) {
    struct Case {
        const char* what;
        bool stored;
        int value;
    } cases[] = {{"nothing stored", false, 0}, {"0", true, 0}, {"2", true, 2}, {"-1", true, -1}};
    for (const Case& c : cases) {
        Settings::DeleteAll();
        if (c.stored) Settings::SetInt(keys::kAccepted, c.value);
        for (int start = 1; start <= 2; ++start) {
            Launch();
            Frames(3 * 60);
            EXPECT_EQ(Scene(), kConsentScene) << c.what << ", start " << start;
            EXPECT_TRUE(Shown("PP")) << c.what << ", start " << start;
            EXPECT_TRUE(Shown("AcceptButton")) << c.what;
            EXPECT_TRUE(Settings::HasKey(keys::kAccepted)) << c.what;
            EXPECT_EQ(Settings::GetInt(keys::kAccepted, 99), c.value) << c.what;
            EXPECT_EQ(gameLoads, 0) << c.what;
        }
    }
}

TEST_F(Startup, TheConsentPanelSpeaksTheSystemLanguage) {
    SystemLanguage::overrideName = "German";
    Launch();
    Frames(1);
    EXPECT_EQ(Localisation::CurrentLanguage, Languages::German);
    auto textOf = [](const char* object) {
        GameObject* o = GameObject::Find(object);
        Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    EXPECT_EQ(textOf("Consent Title"), "Datenschutzerklärung");
    EXPECT_EQ(textOf("AcceptButton"), "Zustimmen");
    EXPECT_EQ(textOf("PrivacyPolicyLink"), "Datenschutzerklärung lesen");
}

// The accept button turns itself off on its first press: a second press in a hurry, by pointer
// or by the keyboard's press, loads the game no second time.
TEST_F(Startup, AcceptingLoadsTheGameOneSecondLaterAndOnlyOnce) {
    Launch();
    Frames(2);
    Click("AcceptButton");
    EXPECT_EQ(Settings::GetInt(keys::kAccepted), 1);
    auto* accept = GameObject::Find("AcceptButton")->GetComponent<Button>();
    EXPECT_FALSE(accept->interactable);
    Click("AcceptButton");
    accept->Press();
    // The second click's two frames count: the first release was one frame before them.
    const double waited = 2.0 / 60 + SecondsUntilScene("Game");
    EXPECT_NEAR(waited, LoadGameAfterPP::kDelay, 0.5 / 60);
    Frames(3 * 60);
    EXPECT_EQ(Scene(), "Game");
    EXPECT_EQ(gameLoads, 1);
}

TEST_F(Startup, AnAcceptedPlayerPassesStraightOnToTheSplash) {
    Settings::SetInt(keys::kAccepted, 1);
    Launch();
    API* facade = API::Existing();
    ASSERT_NE(facade, nullptr);
    Ref<API> kept = facade;
    Frames(1);
    EXPECT_EQ(Scene(), kSplashScene);
    EXPECT_EQ(kept.get(), facade) << "the facade's object outlives the consent scene";
    EXPECT_TRUE(facade->gameObject()->persistent());
    EXPECT_EQ(Settings::GetInt(keys::kAccepted), 1);
}

// The interstitial is asked for as soon as it has loaded and the game follows its close; the
// six-second wait does not load the game under the advert.
TEST_F(Startup, AnInterstitialThatLoadsIsShownAtOnceAndTheGameFollowsItsClose) {
    Settings::SetInt(keys::kAccepted, 1);
    Ads(AdFill::Fill, 2);
    Launch();
    API* facade = API::Existing();
    ASSERT_NE(facade, nullptr);
    const size_t listenersBefore = facade->InterstitialLoaded.count();
    const size_t failedBefore = facade->InterstitialAdLoadFailed.count();
    bool loaded = false;
    facade->InterstitialLoaded.Subscribe([&] { loaded = true; });
    Frames(1);
    ASSERT_EQ(Scene(), kSplashScene);
    EXPECT_EQ(facade->InterstitialLoaded.count(), listenersBefore + 2);
    const double loadedAfter = SecondsUntil([&] { return loaded; });
    // The ads start in the consent scene's first frame, the splash at its end: the network's answer
    // comes two seconds into the splash.
    EXPECT_NEAR(loadedAfter, 2.0, 2.5 / 60);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "interstitial");
    EXPECT_EQ(Scene(), kSplashScene);
    Frames(static_cast<int>((8 - loadedAfter) * 60));
    EXPECT_EQ(Scene(), kSplashScene) << "eight seconds in, the advert is still up";
    EXPECT_EQ(gameLoads, 0);
    Click("AdClose");
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
    EXPECT_EQ(Scene(), kSplashScene) << "the close's frame";
    Frames(1);
    EXPECT_EQ(Scene(), "Game");
    EXPECT_EQ(gameLoads, 1);
    // The splash's handlers left with it.
    EXPECT_EQ(facade->InterstitialLoaded.count(), listenersBefore + 1);
    EXPECT_EQ(facade->InterstitialAdLoadFailed.count(), failedBefore);
    Frames(10 * 60);
    EXPECT_EQ(gameLoads, 1);
}

// No advert to be had: the game loads on the facade's report of the failure, long before the
// six seconds.
TEST_F(Startup, AFailedLoadLoadsTheGameAtOnce) {
    for (AdFill fill : {AdFill::Offline, AdFill::NoFill}) {
        Settings::SetInt(keys::kAccepted, 1);
        Ads(fill, 0.5);
        Launch();
        API* facade = API::Existing();
        ASSERT_NE(facade, nullptr);
        int failures = 0;
        uint64_t failedIn = 0;
        std::string sceneAtFailure;
        facade->InterstitialAdLoadFailed.Subscribe([&] {
            if (++failures > 1) return;
            sceneAtFailure = Scene();
            failedIn = frame();
        });
        Frames(1);
        ASSERT_EQ(Scene(), kSplashScene);
        const double took = SecondsUntilScene("Game");
        EXPECT_EQ(failures, 1) << LocalAdSettings::FillName(fill);
        EXPECT_EQ(sceneAtFailure, kSplashScene) << LocalAdSettings::FillName(fill);
        EXPECT_EQ(frame(), failedIn) << "the game loads at the end of the failure's frame";
        EXPECT_NEAR(took, 0.5, 0.1) << LocalAdSettings::FillName(fill);
        EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
        Frames(8 * 60);
        EXPECT_EQ(gameLoads, 1) << LocalAdSettings::FillName(fill);
    }
}

// Neither event comes (the network is slow to answer): the game loads six seconds after the
// splash started; after a finish notification seven seconds after it.
TEST_F(Startup, WithoutAnAnswerTheGameLoadsAfterTheWait) {
    Ads(AdFill::Fill, 30);
    struct Case {
        double finishAt;  // < 0: no finish notification
        double gameAt;
    } cases[] = {{-1, splControl::kNetworkWait}, {3, 3 + splControl::kFinishWait}};
    for (const Case& c : cases) {
        Settings::SetInt(keys::kAccepted, 1);
        Launch();
        Frames(1);
        ASSERT_EQ(Scene(), kSplashScene);
        if (c.finishAt >= 0) {
            Frames(static_cast<int>(std::lround(c.finishAt * 60)));
            FindObjectOfType<splControl>()->HandleOnFinish(nullptr, nullptr);
        }
        const double took = (c.finishAt >= 0 ? c.finishAt : 0) + SecondsUntilScene("Game", 12);
        EXPECT_NEAR(took, c.gameAt, 1.5 / 60) << c.finishAt;
        EXPECT_EQ(gameLoads, 1);
    }
}

// With no interstitial to ask for, nothing would end the wait: the game follows the splash at once.
TEST_F(Startup, WithNoInterstitialToAskForTheGameLoadsAtOnce) {
    ApiInfor noInterstitials = AllAds();
    noInterstitials.IsUseInterstitial = false;
    struct Case {
        const char* what;
        ApiInfor builtIn;
        const char* storedText;  // the configuration text the facade reads; null: the built-in one
    } cases[] = {{"interstitials off", noInterstitials, nullptr},
                 {"configuration unreadable", AllAds(), "not json at all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shipped(c.builtIn);
        Settings::SetInt(keys::kAccepted, 1);
        Launch();
        if (c.storedText)
            API::OnSetDefault.Subscribe([text = std::string(c.storedText)](std::map<std::string, std::string>& d) {
                d["t_apiInfor_android"] = text;
            });
        Frames(1);
        ASSERT_EQ(Scene(), kSplashScene);
        EXPECT_NEAR(SecondsUntilScene("Game", 12), 1.0 / 60, 0.5 / 60);
        EXPECT_EQ(gameLoads, 1);
        EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
        Frames(8 * 60);
        EXPECT_EQ(gameLoads, 1) << "the six-second wait loads nothing more";
    }
}

// Before "Accept" nothing goes out: no ad request, no banner over the consent panel, no "Ads"
// event in the analytics, no fetch of the configuration, no usage report. Accepting starts them
// all, as a start after consent does.
TEST_F(Startup, NothingIsAskedOrSentBeforeConsent) {
    std::atomic<int> fetches{0}, reports{0};
    testing::LocalHttpServer server;
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++fetches;
        res.status = 500;
    });
    server.server.Post(OrvaneAnalytics::kPath, [&](const httplib::Request&, httplib::Response& res) {
        ++reports;
        res.set_content("ok", "text/plain");
    });
    server.Start();
    ::setenv("MIRELLO_ANALYTICS_SERVER", server.Url("").c_str(), 1);
    UseRemote(server.Url("/config"));
    ServiceConfig::SetShipped(
        {{"api", {{"Prefix", "t"}, {"IsUseRemoteData", true}, {"AndroidApiInfor", AllAds().ToJson()}}}});
    LocalAdSettings ads;
    ads.latencySeconds = 0.2;
    LocalAdNetwork::Configure(ads);
    auto adsEvents = [] {
        int n = 0;
        for (const Json& e : Analytics::Recent()) n += e["event"] == "Ads";
        return n;
    };
    Launch();
    Frames(3 * 60);
    ASSERT_EQ(Scene(), kConsentScene);
    API* facade = API::Existing();
    ASSERT_NE(facade, nullptr);
    EXPECT_TRUE(LocalAdNetwork::sent().empty());
    EXPECT_FALSE(LocalAdNetwork::BannerShowing());
    EXPECT_EQ(adsEvents(), 0);
    EXPECT_FALSE(facade->IsConfigInitCompleted()) << "the configuration is not even started";
    EXPECT_EQ(fetches.load(), 0);
    EXPECT_EQ(reports.load(), 0);

    Click("AcceptButton");
    SecondsUntilScene("Game");
    EXPECT_TRUE(FramesUntil([&] { return fetches.load() > 0 && reports.load() > 0; }))
        << fetches.load() << " fetches, " << reports.load() << " reports";
    Frames(30);
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Reward}) EXPECT_GE(Requests(kind), 1);
    EXPECT_TRUE(LocalAdNetwork::BannerShowing());
    EXPECT_GT(adsEvents(), 0);
    EXPECT_EQ(reports.load(), 1);
    ::unsetenv("MIRELLO_ANALYTICS_SERVER");
}

TEST_F(Startup, ASplashWithoutTheFacadeLoadsTheGameAtOnce) {
    ASSERT_TRUE(engine.LoadSceneNow(kSplashScene));
    EXPECT_EQ(API::Existing(), nullptr);
    Frames(1);
    EXPECT_EQ(Scene(), "Game");
    EXPECT_EQ(gameLoads, 1);
}

// The link opens the page through the OS bridge (no shell), on the shipped host.
TEST_F(Startup, ThePolicyLinkOpensThePolicyPage) {
    for (const char* host : {"https://policy.test", "https://policy.test/"}) {
        Shipped(AllAds(), host);
        opened.clear();
        Launch();
        Frames(2);
        Click("PrivacyPolicyLink");
        EXPECT_EQ(opened, std::vector<std::string>{"https://policy.test/privacypolicy.php"}) << host;
        Frames(2 * 60);
        EXPECT_EQ(Scene(), kConsentScene);
        EXPECT_EQ(Settings::GetInt(keys::kAccepted), 0);
    }
}

// A playtest opens the game at once, with the first scene's start-up objects: the language is
// chosen before the game's texts and the facade lives on across the game's reloads.
TEST_F(Startup, APlaytestOpensTheGameAtOnceWithTheStartupObjects) {
    SystemLanguage::overrideName = "Russian";
    Launch("Game");
    EXPECT_EQ(Scene(), "Game");
    EXPECT_EQ(gameLoads, 1);
    API* facade = API::Existing();
    ASSERT_NE(facade, nullptr);
    Frames(1);
    EXPECT_EQ(Localisation::CurrentLanguage, Languages::Russian);
    EXPECT_FALSE(Settings::HasKey(keys::kAccepted)) << "no consent is asked on a playtest";
    SceneManager::LoadScene("Game");
    Frames(1);
    EXPECT_EQ(gameLoads, 2);
    EXPECT_EQ(API::Existing(), facade);
    EXPECT_EQ(FindObjectsOfType<API>().size(), 1u);
}

}  // namespace
}  // namespace mirello
