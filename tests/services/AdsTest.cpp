/*
 * Runs the ads facade against a local ad network in frames that the tests step by hand, then
 * checks what is on screen, which requests went out and which steps were recorded. Network
 * settings and flags are set before the API starts, because starting it already sends the first
 * requests; a fraction of a second then passes for the answers. An advert's callback comes after
 * its close, so frames run between closing and checking. The later tests add components, a menu
 * and key input to show what an advert holds back. Screen size, input and keyboard focus are
 * static, so the tests that touch them put them back at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "services/AdsHarness.hpp"
#include "services/ads/Placements.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {
namespace {

using testing::AdsTest;

// Adds two helpers to the shared harness: one pairs the facade's callback with what is really on
// screen, the other moves game time up to a chosen distance from a mark.
class AdsFacade : public AdsTest {
protected:
    // Asks for an interstitial and tells whether one came on screen.
    bool ShowFullNow(std::optional<bool>* answer = nullptr) {
        // The callback may run long after this helper has returned, once the advert is closed, so
        // the optional behind the pointer has to live until then. A refused request fills it
        // before ShowFull returns.
        api->ShowFull([answer](bool shown) {
            if (answer) *answer = shown;
        });
        // The result comes from the network, not from the callback: while an advert is up the
        // callback has not run yet.
        return LocalAdNetwork::FullScreenShowing() == "interstitial";
    }
    // Frames until game time has run `seconds` past `from`.
    void GameTimeTo(float from, float seconds) {
        while (Time::time() - from < seconds) Frames(1, 1.0 / 3);
    }
};

TEST_F(AdsFacade, InterstitialsKeepTheirIntervalInGameTime) {
    StartApi(AllAds());
    Seconds(0.2);  // loaded
    ASSERT_TRUE(api->adManager->IsInterstitialAds());

    // The first may show at once: the clock starts one interval in the past.
    std::optional<bool> first;
    ASSERT_TRUE(ShowFullNow(&first));
    // Game time stands still under an advert, so a mark taken while it is showing also holds for
    // the moment of its close.
    const float shownAt = Time::time();
    EXPECT_FALSE(first.has_value()) << "the answer waits for the close";
    ASSERT_TRUE(LocalAdNetwork::PressClose());
    EXPECT_FALSE(first.has_value()) << "one frame after the close, not inside it";
    Frames(1);
    EXPECT_EQ(first, true);
    Seconds(0.2);  // the next one has loaded

    // Game time stands still at time scale 0, however long the real wait.
    Time::SetTimeScale(0);
    // 600 frames of a third of a second make 200 s of real time, well past the 120 s interval. An
    // interval kept in real time would let the next advert through here.
    Frames(600, 1.0 / 3);
    std::optional<bool> frozen;
    EXPECT_FALSE(ShowFullNow(&frozen));
    // A refusal is answered inside the call, with no frame in between, unlike the answer to an
    // advert that was shown.
    EXPECT_EQ(frozen, false);
    Time::SetTimeScale(1);

    // Steps of a third of a second can run slightly past 119 s, so the assertion below makes sure
    // the mark of 120 s has not been reached before the refusal is tested.
    GameTimeTo(shownAt, 119);
    ASSERT_LT(Time::time() - shownAt, 120);
    std::optional<bool> early;
    EXPECT_FALSE(ShowFullNow(&early)) << "119 s after the last one";
    EXPECT_EQ(early, false);
    GameTimeTo(shownAt, 120);
    // The interval counts from the last advert shown. The refusals at time scale 0 and at 119 s
    // did not start it again, or this one would be refused too.
    EXPECT_TRUE(ShowFullNow()) << "120 s after the last one";
}

TEST_F(AdsFacade, PressingPauseTwiceWithinTheIntervalShowsOneInterstitial) {
    StartApi(AllAds());
    Seconds(0.2);
    int shown = 0;
    // The presses are about 0.3 s apart, far inside the 120 s interval. Closing the first advert
    // has asked for another and 0.3 s is enough to load it, so it is the interval that refuses the
    // second press.
    for (int press = 0; press < 2; ++press) {
        API::Existing()->ShowFull();  // what the pause button asks on each press
        if (LocalAdNetwork::FullScreenShowing() == "interstitial") {
            ++shown;
            LocalAdNetwork::PressClose();
        }
        Seconds(0.3);
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(AdsFacade, FailedLoadsAreRetriedNumTryLoadTimes) {
    LocalAdSettings none = LocalAdNetwork::settings();
    // With no fill for all three kinds each load fails, which leaves the retry count as the only
    // thing that ends the chain. This has to be configured before StartApi, which sends the first
    // requests.
    none.banner = none.interstitial = none.reward = AdFill::NoFill;
    LocalAdNetwork::Configure(none);
    for (int tries : {0, 3}) {
        SCOPED_TRACE(tries);
        // The sent list and the recorded steps outlive the API object, so without clearing them
        // the round with 3 tries would also count the round with 0.
        LocalAdNetwork::ClearSent();
        Analytics::ClearRecent();
        StartApi(AllAds(tries));
        // Allows 0.1 s for each of the tries + 1 attempts and one more to spare: 0.2 s for no
        // retries, 0.5 s for three.
        Seconds(0.1 * (tries + 2));
        for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Reward}) EXPECT_EQ(Requests(kind), tries + 1);
        std::vector<std::string> expected = {"request", "failed"};
        // Each retry adds three steps, the numbered try_load, the request and its failure. With 3
        // tries the list has 2 + 3 * 3 = 11 entries and ends with try_load3, request, failed.
        for (int i = 1; i <= tries; ++i)
            for (std::string step : {"try_load" + std::to_string(i), std::string("request"), std::string("failed")})
                expected.push_back(step);
        EXPECT_EQ(AdsSteps("interstitial"), expected);
        EXPECT_EQ(AdsSteps("banner"), expected);
        EXPECT_EQ(AdsSteps("reward"), expected);
        // The last failure in a row ends with the counts back at 0, and nothing more is asked.
        EXPECT_EQ(api->adManager->countTryLoadInterstitial(), 0);
        EXPECT_EQ(api->adManager->countTryLoadBanner(), 0);
        EXPECT_EQ(api->adManager->countTryLoadReward(), 0);
        Seconds(1);
        // A further second brings no new request: once the retries are used up the facade waits to
        // be asked.
        EXPECT_EQ(Requests(AdKind::Interstitial), tries + 1);
        // A ShowFull that finds none answers false and asks again.
        std::optional<bool> answer;
        EXPECT_FALSE(ShowFullNow(&answer));
        EXPECT_EQ(answer, false);
        // The first request and its retries make tries + 1; the ShowFull above adds one. The count
        // is read before another frame runs, so retries of that new request are not in it.
        EXPECT_EQ(Requests(AdKind::Interstitial), tries + 2);
        StopApi();
    }
}

TEST_F(AdsFacade, EveryRequestCarriesTheConfiguredExtras) {
    struct Case {
        MaxAdContentRating rating;
        std::vector<std::pair<std::string, std::string>> extras;
    };
    // The rating None must send no extra at all, not one with an empty value; the others send
    // their letters under the same key.
    const std::vector<Case> cases = {
        {MaxAdContentRating::None, {}},
        {MaxAdContentRating::G, {{"max_ad_content_rating", "G"}}},
        {MaxAdContentRating::PG, {{"max_ad_content_rating", "PG"}}},
        {MaxAdContentRating::T, {{"max_ad_content_rating", "T"}}},
        {MaxAdContentRating::MA, {{"max_ad_content_rating", "MA"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        LocalAdNetwork::ClearSent();
        ApiInfor config = AllAds();
        config.MaxAdContentRating = c.rating;
        // Empty strings among the devices and keywords are dropped before the request is built,
        // while the order of the remaining ones is kept.
        config.TestDevices = {"", "device-1"};
        config.KeyWords = {"tanks", "", "arcade"};
        StartApi(config);
        // One request for each of the three advert kinds. The list is cleared for each case, so a
        // later case also sees 3 and not the sum.
        ASSERT_EQ(LocalAdNetwork::sent().size(), 3u);
        for (const auto& sent : LocalAdNetwork::sent()) {
            EXPECT_EQ(sent.request.extras, c.extras);
            EXPECT_EQ(sent.request.testDevices, std::vector<std::string>{"device-1"});
            EXPECT_EQ(sent.request.keywords, (std::vector<std::string>{"tanks", "arcade"}));
        }
        StopApi();
    }
}

// A long session asks for an advert every few levels: the network keeps the last requests only,
// and counts them all. Kept whole, the list grew by a request every few levels for as long as the
// game ran.
TEST_F(AdsFacade, ALongSessionsRequestsAreCountedAndOnlyTheLastOnesKept) {
    LocalAdNetwork::ClearSent();
    // Going 44 past the limit makes the first 44 requests, numbered 0 to 43, fall out of the list.
    const size_t asked = LocalAdNetwork::kKeptRequests + 44;
    auto ad = std::make_shared<InterstitialAd>("long/i");
    for (size_t i = 0; i < asked; ++i) {
        AdRequest request;
        request.keywords = {"request " + std::to_string(i)};
        ad->LoadAd(request);
    }
    // The total goes on counting the requests that were dropped, and the dump reports this total
    // rather than the length of the list.
    EXPECT_EQ(LocalAdNetwork::requestCount(), asked);
    EXPECT_EQ(LocalAdNetwork::Dump()["requests"], asked);
    ASSERT_EQ(LocalAdNetwork::sent().size(), LocalAdNetwork::kKeptRequests);
    // The oldest entries go first, so the list now starts at number 44 and still ends with the
    // newest one, asked - 1.
    EXPECT_EQ(LocalAdNetwork::sent().front().request.keywords, std::vector<std::string>{"request 44"});
    EXPECT_EQ(LocalAdNetwork::sent().back().request.keywords,
              std::vector<std::string>{"request " + std::to_string(asked - 1)});
    LocalAdNetwork::ClearSent();
    // Clearing resets the running total along with the list.
    EXPECT_EQ(LocalAdNetwork::requestCount(), 0u);
}

TEST_F(AdsFacade, TestModeAsksForTheTestUnits) {
    // The component is set up by hand here. Its fields are filled in before the first frame runs,
    // so that its startup finds the test flag and the configuration in place.
    GameObject* o = GameObject::Create("API");
    api = o->AddComponent<API>();
    api->Prefix = "t";
    api->IsTest = true;
    api->IsUseRemoteData = false;
    api->AndroidApiInfor = AllAds();
    ASSERT_TRUE(FramesUntil([this] { return api->adManager != nullptr; }));
    std::vector<std::string> units;
    for (const auto& s : LocalAdNetwork::sent()) units.push_back(s.unitId);
    // The test units stand in for the configured ones in all three requests, sent in the order
    // banner, interstitial, reward. The app id is not swapped.
    EXPECT_EQ(units, (std::vector<std::string>{"test/b", "test/i", "test/r"}));
    EXPECT_EQ(LocalAdNetwork::appId(), "app~1");
}

TEST_F(AdsFacade, TheRewardCallbackComesOnceAndIsTrueOnlyAfterTheReward) {
    StartApi(AllAds());
    Seconds(0.2);
    ASSERT_TRUE(api->IsRewardLoaded());
    LogCapture log;

    // Closed half way: no reward.
    std::vector<bool> answers;
    api->ShowReward([&](bool watched) { answers.push_back(watched); });
    ASSERT_EQ(LocalAdNetwork::FullScreenShowing(), "reward");
    EXPECT_TRUE(API::IsShowingAdsReturn);
    // Half of the one-second video, so the reward has not been earned when it is closed.
    Seconds(0.5);
    LocalAdNetwork::PressClose();
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_TRUE(ToastMgr::HasInstance());
    EXPECT_EQ(ToastMgr::Instance()->toastText->text, "Video Reward Not Completed") << "the notice shows as a toast";
    EXPECT_TRUE(ToastMgr::Instance()->canvasGroup->gameObject()->activeInHierarchy());

    // Watched to the end: the reward comes first, the answer only when the video is closed.
    Seconds(0.2);
    ASSERT_TRUE(api->IsRewardLoaded());
    answers.clear();
    // The first video left its notice in the log. It has to go, or the check that no such notice
    // comes after the full video would fail.
    log.Clear();
    api->ShowReward([&](bool watched) { answers.push_back(watched); });
    // Long enough for the video to reach its end, yet it stays on screen until closed. The step
    // finish is recorded now while the callback is still waiting.
    Seconds(1.2);
    EXPECT_EQ(AdsSteps("reward").back(), "finish");
    EXPECT_TRUE(answers.empty());
    LocalAdNetwork::PressClose();
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(log.Contains("Video Reward Not Completed"));
    const auto steps = AdsSteps("reward");
    // The last five steps show the order: the reward is earned before the close, the close asks
    // for the next video at once, and the caller is answered after that.
    EXPECT_EQ(std::vector<std::string>(steps.end() - 5, steps.end()),
              (std::vector<std::string>{"opening", "finish", "closed", "request", "rewarded"}));

    // No video ready: false at once, with the toast.
    LocalAdSettings none = LocalAdNetwork::settings();
    none.reward = AdFill::NoFill;
    // The reload asked for at the close has no answer yet, as its request is followed by no loaded
    // step above, so the new setting decides how it ends.
    LocalAdNetwork::Configure(none);
    Seconds(0.2);  // the reload fails
    answers.clear();
    api->ShowReward([&](bool watched) { answers.push_back(watched); });
    // Checked with no frame in between to prove the answer comes inside the call, then again three
    // frames later to prove it does not come twice.
    EXPECT_EQ(answers, std::vector<bool>{false});
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdsFacade, StoreLinksAreBuiltFromTheirForms) {
    StartApi(AllAds());
    const std::string host = "https://store.test";
    struct Case {
        std::string storeLink, opened;
    };
    // Digits only are taken as a developer's number, a full link is opened unchanged, and anything
    // else is a developer's name with its spaces escaped. 12ab starts with digits but is not all
    // digits, so it counts as a name.
    const std::vector<Case> cases = {
        {"5700313618786177705", host + "/store/apps/dev?id=5700313618786177705"},
        {"Mirello Games", host + "/store/apps/developer?id=Mirello%20Games"},
        {host + "/store/apps/developer?id=Mirello+Games", host + "/store/apps/developer?id=Mirello+Games"},
        {host + "/store/apps/dev?id=42", host + "/store/apps/dev?id=42"},
        {"12ab", host + "/store/apps/developer?id=12ab"},
    };
    for (const auto& c : cases) {
        opened.clear();
        // Put back to false for each case, so that the check below proves this GotoStore set it
        // and not an earlier one.
        API::IsShowingAdsReturn = false;
        api->apiInfor.StoreLink = c.storeLink;
        api->GotoStore();
        EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.storeLink;
        EXPECT_TRUE(API::IsShowingAdsReturn);
    }
    for (const auto& [bundle, page] : std::vector<std::pair<std::string, std::string>>{
             {"com.example.tanks", host + "/store/apps/details?id=com.example.tanks"},
             {host + "/store/apps/details?id=com.example.other", host + "/store/apps/details?id=com.example.other"}}) {
        opened.clear();
        // A bare bundle id is turned into the details page, while a full link is opened as it
        // stands.
        api->apiInfor.BundleId = bundle;
        api->GotoGame();
        EXPECT_EQ(opened, std::vector<std::string>{page});
    }
    EXPECT_FALSE(api->IsAppInstalled("com.example.other"));
}

TEST_F(AdsFacade, ReturningFromTheStoreShowsNoInterstitialAnyOtherReturnTriesOne) {
    StartApi(AllAds());
    Seconds(0.2);
    // Going to the store sets IsShowingAdsReturn. The next return uses it up: it shows nothing and
    // clears the flag, which leaves the return after that free to show an advert.
    api->GotoStore();
    engine.QueuePause(true);
    // Each change of the pause state gets a frame of its own, so that leaving and returning are
    // handled one after the other.
    Frames(1);
    engine.QueuePause(false);
    Frames(1);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
    EXPECT_FALSE(API::IsShowingAdsReturn);

    engine.QueuePause(true);
    Frames(1);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "") << "going away shows nothing";
    engine.QueuePause(false);
    Frames(1);
    // An advert was loaded all along and no interval was running, so the empty screen after the
    // store visit came from the flag alone.
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "interstitial");
}

TEST_F(AdsFacade, ADevelopmentHostShowsNoAdvertsAndCountsEveryVideo) {
    // Set before the API starts, so that the whole startup already runs as on a development host.
    API::devHost = true;
    StartApi(AllAds());
    Seconds(0.2);
    std::optional<bool> full, video;
    api->ShowFull([&](bool shown) { full = shown; });
    // Neither call puts an advert up, so both callbacks run inside their calls and no frames are
    // needed: false for the interstitial, true for the video.
    EXPECT_EQ(full, false);
    EXPECT_TRUE(api->IsRewardLoaded());
    api->ShowReward([&](bool watched) { video = watched; });
    EXPECT_EQ(video, true);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
}

TEST_F(AdsFacade, TheBannerSitsAtTheBottomAndFollowsTheWish) {
    StartApi(AllAds());
    Seconds(0.2);
    ASSERT_TRUE(api->adManager->IsBannerLoaded());
    EXPECT_TRUE(LocalAdNetwork::BannerShowing());
    BannerView* banner = api->adManager->bannerView();
    // 1280 x 720 at 96 dpi: the banner is 192 x 30 pixels.
    EXPECT_EQ(banner->GetWidthInPixels(), 192);
    EXPECT_EQ(banner->GetHeightInPixels(), 30);
    // The banner is centred and then moved right by a sixth of its width: 640 - 96 + 32 = 576. Its
    // top is 720 - 30 = 690, so it touches the bottom edge.
    const int x = 1280 / 2 - 192 / 2 + 192 / 6, y = 720 - 30;
    // Positions are in units of 1/160 inch: 576 * 160 / 96 = 960 and 690 * 160 / 96 = 1150. The
    // multiplication has to come first, because 160 / 96 in whole numbers is 1.
    EXPECT_EQ(banner->position(), std::make_pair(x * 160 / 96, y * 160 / 96));
    api->HideBanner();
    Frames(1);
    EXPECT_FALSE(LocalAdNetwork::BannerShowing());
    EXPECT_FALSE(API::IsBannerShowing);
    api->ShowBanner();
    Frames(1);
    EXPECT_TRUE(LocalAdNetwork::BannerShowing());
}

TEST_F(AdsFacade, TheAnalyticsFileRecordsEveryAdsStep) {
    StartApi(AllAds());
    Seconds(0.2);
    ASSERT_TRUE(ShowFullNow());
    LocalAdNetwork::PressClose();
    Frames(2);
    // The file is read while the API is still running, so the steps must have reached the disk by
    // now and not only when the writer closes.
    std::ifstream in(folder.path() / Analytics::kFileName);
    std::vector<std::string> interstitial;
    std::string line;
    while (std::getline(in, line)) {
        Json j = Json::parse(line);
        EXPECT_EQ(j["run"], Analytics::RunId());
        EXPECT_TRUE(j["time"].is_string());
        if (j["event"] == "Ads" && j["name"] == "interstitial") interstitial.push_back(j["value"]);
    }
    // The list ends with the request made by the close; two frames are too short for its answer,
    // so no second loaded follows.
    EXPECT_EQ(interstitial, (std::vector<std::string>{"request", "loaded", "opening", "closed", "request"}));
}

TEST_F(AdsFacade, ThePlacementComponents) {
    StartApi(AllAds());
    Seconds(0.2);
    // BannerOnExit on a panel that starts inactive leaves the small view alone until it opens.
    GameObject* small = GameObject::Create("Small Banner View");
    GameObject* panel = GameObject::Create("Quit Panel");
    panel->SetActive(false);
    // Added while the panel is inactive, so that nothing is hidden merely by the component being
    // there.
    panel->AddComponent<BannerOnExit>()->bannerViewSmall = small;
    Frames(1);
    EXPECT_TRUE(small->activeSelf());
    panel->SetActive(true);
    // No frame runs between SetActive and the check: the small view changes within the call, in
    // both directions.
    EXPECT_FALSE(small->activeSelf());
    panel->SetActive(false);
    EXPECT_TRUE(small->activeSelf());

    GameObject* screen = GameObject::Create("Test Screen");
    auto* label = screen->AddComponent<Text>("", 20);
    auto* test = screen->AddComponent<TestAPI>();
    test->TxtStatus = label;
    test->ShowFull();
    EXPECT_EQ(label->text, "Call show full!");
    LocalAdNetwork::PressClose();
    Frames(2);
    // The second text is written by the callback, which needs the frames after the close.
    EXPECT_EQ(label->text, "Show full closed!");
    test->GotoStore();
    EXPECT_EQ(label->text, "Call go to store!");
    EXPECT_EQ(opened.size(), 1u);

    LogCapture log;
    GameObject::Create("Hook")->AddComponent<ShowInterstitialFromCode>()->Go();
    EXPECT_TRUE(log.Contains("interstitial asked of the local ad network", LogLevel::Warning));
}

}  // namespace
}  // namespace mirello

namespace mirello {
namespace {

// The rectangle a named object of the ad network takes on screen.
Rect OnScreen(const char* name) {
    // A missing object is recorded as a failure and gives an empty rectangle, so the caller can go
    // on without a null pointer.
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
}
bool Apart(const Rect& a, const Rect& b) {
    // Two rectangles are apart if one ends before the other begins on either axis. Touching edges
    // count as apart: one that spans 0 to 100 is clear of one that starts at 100.
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// The video's countdown and its "granted" line stand clear of the install button and the
// progress bar, on screen, at every window shape.
TEST_F(AdsFacade, TheRewardLineIsClearOfTheInstallButtonAndTheBar) {
    StartApi(AllAds());
    Seconds(0.2);
    // From a wide 32:9 strip through common desktop shapes to a phone held upright, including a
    // low window where vertical space is short.
    const std::pair<int, int> sizes[] = {{1280, 720},  {1024, 768},  {1200, 500},
                                         {2560, 1080}, {3840, 1080}, {720, 1280}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is set before the video opens, so the advert is laid out for this window from
        // its first frame.
        Screen::Set(w, h);
        ASSERT_TRUE(api->IsRewardLoaded());
        api->ShowReward([](bool) {});
        Frames(1);
        GameObject* status = GameObject::Find("Ad Status");
        ASSERT_NE(status, nullptr);
        // The first pass checks the countdown. The 1.1 s at its end carry the one-second video
        // past its end, so the second pass finds the longer granted text, which needs more room.
        for (const char* expected : {"Reward in 1 s", "Reward granted: close the video"}) {
            EXPECT_EQ(status->GetComponentInChildren<Text>()->text, expected);
            const Rect line = OnScreen("Ad Status");
            EXPECT_TRUE(Apart(line, OnScreen("AdInstall"))) << expected;
            EXPECT_TRUE(Apart(line, OnScreen("Ad Progress"))) << expected;
            EXPECT_GE(line.y, 0);
            EXPECT_LE(line.y + line.height, h);
            Seconds(1.1);
        }
        LocalAdNetwork::PressClose();
        Seconds(0.2);  // the next video loads
    }
    Screen::Set(1280, 720);
}

// Counts its own steps and runs a routine with a scaled and an unscaled wait, as game code does.
class HoldProbe : public Component {
public:
    int updates = 0, fixedSteps = 0, starts = 0;
    bool sawEscape = false, sawUp = false;
    std::vector<std::string> waits;
    void Start() override {
        ++starts;
        StartRoutine(Scaled());
        StartRoutine(Unscaled());
    }
    void Update() override {
        ++updates;
        // GetKeyDown is true for a single frame, so what was seen is kept; the test looks only
        // after several frames have passed.
        sawEscape = sawEscape || Input::GetKeyDown("Escape");
        sawUp = sawUp || Input::GetKey("Up");
    }
    void FixedUpdate() override { ++fixedSteps; }
    Routine Scaled() {
        // This wait and the one below are equally long but run on different clocks. Both are still
        // pending when the advert opens, and both have to be held.
        co_await WaitForSeconds{0.5f};
        waits.push_back("scaled");
    }
    Routine Unscaled() {
        co_await WaitForSecondsRealtime{0.5f};
        waits.push_back("unscaled");
    }
};

// Under a full-screen advert only the advert runs: the game's steps, routines (scaled and
// unscaled), starts and scene loads wait and its keys read released, and the back key closes
// the advert without reaching the game. Then the game goes on from where it stood.
TEST_F(AdsFacade, AFullScreenAdvertHoldsTheGameUntilItCloses) {
    Input::Reset();
    // Queued keys reach the game when BeginFrame runs, so it is hooked to the start of each frame
    // of this engine.
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    int otherLoads = 0;
    engine.RegisterScene("Other", [&] { ++otherLoads; });
    StartApi(AllAds());
    // Both outlive the scene load asked for under the advert.
    auto probeObject = [](const char* name) {
        GameObject* o = GameObject::Create(name);
        DontDestroyOnLoad(o);
        return o->AddComponent<HoldProbe>();
    };
    HoldProbe* probe = probeObject("Probe");
    // Uses up 0.3 s of both half-second waits and leaves 0.2 s to run once the advert has closed.
    Seconds(0.3);
    ASSERT_TRUE(ShowFullNow());
    const double gameTime = Time::timeAsDouble();
    const int updates = probe->updates, fixedSteps = probe->fixedSteps;
    SceneManager::LoadScene("Other");
    // Created while the advert is up, to show that even the first Start of a new object waits.
    HoldProbe* late = probeObject("Late");
    Input::QueueKey("Up", true);
    // Four times as long as the waits, so any clock that still ran under the advert would have
    // ended one of them.
    Seconds(2);
    EXPECT_EQ(Time::timeAsDouble(), gameTime);
    EXPECT_EQ(probe->updates, updates);
    EXPECT_EQ(probe->fixedSteps, fixedSteps);
    EXPECT_TRUE(probe->waits.empty()) << "waits begun 0.3 s before the advert are still 0.2 s off";
    EXPECT_EQ(late->starts, 0);
    EXPECT_EQ(otherLoads, 0);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "interstitial");

    Input::QueueKey("Escape", true);
    Frames(1);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "") << "the back key closes the advert";
    EXPECT_FALSE(probe->sawEscape) << "and reaches nothing else";
    EXPECT_EQ(otherLoads, 1) << "the load asked for before goes ahead at the end of the close's frame";
    Frames(1);
    EXPECT_EQ(late->starts, 1) << "the start held back comes in the next frame";
    // With the two single frames before it this comes to about 0.13 s since the close, less than
    // the 0.2 s left. The 0.15 s that follow take it to about 0.28 s, and both waits end.
    Seconds(0.1);
    EXPECT_TRUE(probe->waits.empty());
    Seconds(0.15);
    EXPECT_EQ(probe->waits, (std::vector<std::string>{"scaled", "unscaled"}));
    EXPECT_FALSE(probe->sawUp) << "Up went down under the advert: it counts once pressed again";
    Input::QueueKey("Up", false);
    Input::QueueKey("Escape", false);
    Frames(1);
    // Only a fresh press counts, so Up was released first and a frame was run to deliver that.
    Input::QueueKey("Up", true);
    Frames(1);
    EXPECT_TRUE(probe->sawUp);
    Input::Reset();
}

}  // namespace
}  // namespace mirello

namespace mirello {
namespace {

// The keyboard's focus on a menu waits under the advert (whose picture covers every control)
// and the arrows move it on from there once the advert has closed.
TEST_F(AdsFacade, TheKeyboardFocusWaitsUnderTheAdvert) {
    Input::Reset();
    EventSystem::Reset();
    Screen::Set(1280, 720);
    engine.frameStartHooks.push_back([] { Input::BeginFrame(); });
    GameObject* menu = GameObject::Create("Menu");
    menu->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    menu->AddComponent<RectTransform>()->Stretch();
    // Play lies above Quit, which fixes the path of the focus: the first Down picks Play and the
    // next one Quit.
    for (auto [name, top] : {std::pair{"Play", 100.0f}, std::pair{"Quit", 200.0f}}) {
        GameObject* b = GameObject::Create(name, menu);
        b->AddComponent<RectTransform>()->Place({0, 1}, {200, 60}, {500, -top}, {0, 1});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
    }
    // Press and release get a frame each. Without the release the next Down would not be a new
    // press and the focus would not move.
    auto key = [this](const char* k) {
        Input::QueueKey(k, true);
        Frames(1);
        Input::QueueKey(k, false);
        Frames(1);
    };
    auto focus = [] {
        Selectable* s = EventSystem::selected();
        return s ? s->gameObject()->name : std::string("none");
    };
    StartApi(AllAds());
    Seconds(0.2);
    key("Down");
    ASSERT_EQ(focus(), "Play");
    ASSERT_TRUE(ShowFullNow());
    Frames(10);
    // This press is lost and not saved up: after the close the focus is still on Play, and it
    // takes another Down to reach Quit.
    key("Down");
    EXPECT_EQ(focus(), "Play") << "under the advert";
    LocalAdNetwork::PressClose();
    Frames(1);
    EXPECT_EQ(focus(), "Play");
    key("Down");
    EXPECT_EQ(focus(), "Quit");
    Input::Reset();
    EventSystem::Reset();
}

}  // namespace
}  // namespace mirello
