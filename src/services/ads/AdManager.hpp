#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.hpp"
#include "platform/core/Routine.hpp"
#include "platform/services/LocalAds.hpp"
#include "services/ads/ApiInfor.hpp"

namespace mirello {

class API;

// Drives the ad service for the facade: requests each kind of advert ahead of time, retries
// failed loads NumTryLoad times, keeps interstitials one InterstitialInterval of game time apart
// and hands the outcome of a shown advert back one frame after it closes. Every step goes to the
// analytics as an event "Ads". Main thread only; its completion routines run on the facade.
class AdManager {
public:
    explicit AdManager(API& facade);
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    void InitAdManager(const ApiInfor& apiInfor);

    void RequestBanner();
    bool IsBannerLoaded() const { return _isBannerLoaded; }
    void ShowBanner();
    void HideBanner();

    void RequestInterstitial();
    bool IsInterstitialAds() const { return _interstitialAd && _interstitialAd->IsLoaded(); }
    void ShowInterstitial(std::function<void(bool)> onClosed);
    bool CanShowFull() const;

    void RequestReward();
    bool IsRewardLoaded();
    void ShowReward(std::function<void(bool)> onClose);

    AdRequest GetAdRequest() const;

    Routine CompleteMethodInterstitial();
    Routine CompleteMethodRewardedVideo(bool isRewarded);

    void LogBanner(const std::string& step) const { LogApi("banner", step); }
    void LogInterstitial(const std::string& step) const { LogApi("interstitial", step); }
    void LogReward(const std::string& step) const { LogApi("reward", step); }
    void LogApi(const std::string& kind, const std::string& step) const;

    // For the state dump and tests.
    const ApiInfor& apiInfor() const { return _apiInfor; }
    int countTryLoadBanner() const { return _countTryLoadBanner; }
    int countTryLoadInterstitial() const { return _countTryLoadInterstitial; }
    int countTryLoadReward() const { return _countTryLoadReward; }
    float lastTimeShowInterstitial() const { return _lastTimeShowInterstitial; }
    BannerView* bannerView() const { return _bannerView.get(); }
    Json Dump() const;

private:
    API& facade_;
    ApiInfor _apiInfor;
    std::shared_ptr<BannerView> _bannerView;
    bool _isBannerRequesting = false;
    bool _isBannerLoaded = false;
    int _countTryLoadBanner = 0;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    bool _isInterstitialAdRequesting = false;
    std::function<void(bool)> _onInterstitialClosed;
    int _countTryLoadInterstitial = 0;
    float _lastTimeShowInterstitial = 0;
    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool _isRewardRequesting = false;
    bool _isRewardShowing = false;
    bool _isInited = false;
    std::function<void(bool)> _onRewardClosed;
    int _countTryLoadReward = 0;
    bool _isRewarded = false;
    // The handlers on the process's one rewarded-video object, taken off with the manager.
    std::vector<Subscription> rewardListeners_;

    void PlaceBanner();
    void Debug(const std::string& line) const;
};

}  // namespace mirello
