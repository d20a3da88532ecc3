/*
 * Plays the ads facade inside the real game scene: the fixture starts the facade, loads the scene
 * beside it and looks up the level's progress component. The tests then press the pause button or
 * start a game over, and read the outcome from the local ad network, the analytics steps and the
 * static counters of GameLevelProgress. Frames have to run between a request and its use, because
 * the network answers late.
 */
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
