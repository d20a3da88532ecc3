#include <gtest/gtest.h>

#include "app/Records.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/GameScene.hpp"
#include "services/AdsHarness.hpp"

namespace mirello {
namespace {

// The game scene with the ads facade beside it, as the app starts them.
class AdsInGame : public testing::AdsTest {
protected:
    GameLevelProgress* progress = nullptr;

    // Records and settings are cleared before the facade and the scene start, so neither sees
    // values left by an earlier test.
    AdsInGame() {
        ResetStaticRecords();
        Settings::DeleteAll();
        StartApi(AllAds());
        SetPlaytest(1, 1);
        engine.RegisterScene("Game", &BuildGameScene);
        EXPECT_TRUE(engine.LoadSceneNow("Game"));
        Frames(1);
        for (auto& o : engine.objects())
            if (auto* p = o->GetComponent<GameLevelProgress>()) progress = p;
    }
    ~AdsInGame() override {
        // A test may end while the game is paused, and the time scale is global.
        Time::SetTimeScale(1);
        ResetStaticRecords();
        Settings::DeleteAll();
    }
    Button* PauseButton() {
        GameObject* o = GameObject::Find("PauseButton");
        return o ? o->GetComponent<Button>() : nullptr;
    }
};

TEST_F(AdsInGame, EveryPausePressAsksAndTheIntervalLetsOneThrough) {
    Frames(150);  // the pause button takes presses after a second of play
    Button* pause = PauseButton();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(api->adManager->IsInterstitialAds());
    const size_t before = AdsSteps("interstitial").size();

    pause->Press();  // pauses
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "interstitial");
    LocalAdNetwork::PressClose();
    Frames(30);
    pause->Press();  // resumes: asked again, too soon to show
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
    const auto steps = AdsSteps("interstitial");
    // Only the steps after `before` are compared. "loaded" at the end shows that an ad was ready
    // at the second press, so the interval held it back.
    EXPECT_EQ(std::vector<std::string>(steps.begin() + static_cast<long>(before), steps.end()),
              (std::vector<std::string>{"opening", "closed", "request", "loaded"}));
}

TEST_F(AdsInGame, TheExtraLifeOfferPlaysTheNetworksVideo) {
    ASSERT_NE(progress, nullptr);
    Frames(150);
    ASSERT_TRUE(RewardBasedVideoAd::Instance().IsLoaded());
    GameLevelProgress::playerLifes = 0;
    progress->startGameOver();
    ASSERT_FALSE(GameLevelProgress::adsPermission) << "the offer came up: a video was ready";
    progress->adsYes();
    ASSERT_EQ(LocalAdNetwork::FullScreenShowing(), "reward");
    // The harness sets videos to 1 s, so 1.2 s runs past the end.
    Seconds(1.2);  // watched to its end, in real time while the game stands still
    LocalAdNetwork::PressClose();
    Frames(3);
    EXPECT_EQ(GameLevelProgress::playerLifes, 1);
    EXPECT_EQ(GameLevelProgress::adsCount, 2);
}

// After a video watched to its end the level goes straight on: no pause, no pause sign and no
// interstitial asked for in the same breath; the game's clocks run again.
TEST_F(AdsInGame, AWatchedVideoLetsTheLevelGoOnUnpausedWithNoInterstitial) {
    ASSERT_NE(progress, nullptr);
    Frames(150);
    ASSERT_TRUE(RewardBasedVideoAd::Instance().IsLoaded());
    ASSERT_TRUE(api->adManager->IsInterstitialAds()) << "an interstitial is ready, so one could show";
    GameLevelProgress::playerLifes = 0;
    progress->startGameOver();
    GameObject* yes = GameObject::Find("AdsYesButton");
    ASSERT_NE(yes, nullptr) << "the offer is up";
    yes->GetComponent<Button>()->Press();
    ASSERT_EQ(LocalAdNetwork::FullScreenShowing(), "reward");
    const size_t before = AdsSteps("interstitial").size();
    Seconds(1.2);
    LocalAdNetwork::PressClose();
    Frames(3);
    EXPECT_EQ(GameLevelProgress::playerLifes, 1);
    EXPECT_EQ(LocalAdNetwork::FullScreenShowing(), "");
    EXPECT_EQ(AdsSteps("interstitial").size(), before) << "nothing asked of the interstitial";
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(GameObject::Find("Pause Picture"), nullptr) << "no pause sign";
    const double t = Time::timeAsDouble();
    Frames(30);
    EXPECT_NEAR(Time::timeAsDouble() - t, 0.5, 1e-3) << "the level runs";
}

TEST_F(AdsInGame, WithNoVideoLoadedTheLossGoesOnWithoutAnOffer) {
    ASSERT_NE(progress, nullptr);
    // Starts from the current settings so that only the reward fill changes.
    LocalAdSettings none = LocalAdNetwork::settings();
    none.reward = AdFill::Offline;
    LocalAdNetwork::Configure(none);
    RewardBasedVideoAd::Instance().LoadAd({}, "unit/reward");  // the next answer: no network
    Frames(150);
    ASSERT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());
    GameLevelProgress::playerLifes = 0;
    progress->startGameOver();
    EXPECT_TRUE(GameLevelProgress::adsPermission) << "no offer without a video";
}

}  // namespace
}  // namespace mirello
