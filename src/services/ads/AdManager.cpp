/*
 * Runs a request, show and close cycle for each of three advert kinds. InitAdManager has to come
 * first, because it stores the configuration copy that later requests read. A request raises a
 * flag that turns repeated calls away until the loaded or failed handler lowers it, and the failed
 * handler calls the same request again while its counter is under NumTryLoad. When an interstitial
 * or rewarded video closes, its handler asks for the next one and starts a routine on the facade,
 * which runs the caller's stored callback. Banner and interstitial objects are rebuilt per
 * request; the rewarded video is one shared instance.
 */
#include "services/ads/AdManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "services/ads/API.hpp"

namespace mirello {

AdManager::AdManager(API& facade) : facade_(facade) {}

// IsEnableDebug gates these lines; the interstitial and reward failure messages go straight to
// Log::Debug and do not pass this check.
void AdManager::Debug(const std::string& line) const {
    if (facade_.IsEnableDebug) Log::Debug(line);
}

void AdManager::LogApi(const std::string& kind, const std::string& step) const {
    Analytics::LogEvent("Ads", kind, step);
}

// Works on its own copy, so the test ids put in below leave the caller's configuration as it was.
void AdManager::InitAdManager(const ApiInfor& apiInfor) {
    _apiInfor = apiInfor;
    if (facade_.IsTest) {
        _apiInfor.BannerId = ServiceConfig::Text("testUnitIds/banner");
        _apiInfor.InterstitialId = ServiceConfig::Text("testUnitIds/interstitial");
        _apiInfor.RewardId = ServiceConfig::Text("testUnitIds/reward");
    }
    // Comes before the first requests. With an empty AppId this step is skipped, yet the requests
    // below still go out.
    if (!_apiInfor.AppId.empty()) LocalAdNetwork::Initialize(_apiInfor.AppId);
    if (_apiInfor.IsUseBanner) RequestBanner();
    if (_apiInfor.IsUseInterstitial) {
        RequestInterstitial();
        // The clock starts one interval in the past, so the first interstitial may show at once.
        _lastTimeShowInterstitial = Time::time() - static_cast<float>(_apiInfor.InterstitialInterval);
    }
    if (_apiInfor.IsUseReward) RequestReward();
}

// Built anew for every load from the stored configuration. Empty devices and keywords are dropped,
// and a rating of None adds no extra at all.
AdRequest AdManager::GetAdRequest() const {
    AdRequestBuilder builder;
    for (const auto& device : _apiInfor.TestDevices)
        if (!device.empty()) builder.AddTestDevice(device);
    for (const auto& word : _apiInfor.KeyWords)
        if (!word.empty()) builder.AddKeyword(word);
    if (_apiInfor.MaxAdContentRating != MaxAdContentRating::None)
        builder.AddExtra("max_ad_content_rating", RatingName(_apiInfor.MaxAdContentRating));
    return builder.Build();
}

// --- Banner

void AdManager::RequestBanner() {
    if (_isBannerRequesting) return;
    LogBanner("request");
    Debug("BannerId:" + _apiInfor.BannerId);
    // Raised before LoadAd, so a handler that runs inside that call can lower it again; raised
    // afterwards, it could stay up and block later requests.
    _isBannerRequesting = true;
    _isBannerLoaded = false;
    if (_bannerView) _bannerView->Destroy();
    _bannerView = std::make_shared<BannerView>(_apiInfor.BannerId);
    BannerView* banner = _bannerView.get();
    banner->OnAdLoaded.Subscribe([this] {
        _isBannerRequesting = false;
        _isBannerLoaded = true;
        LogBanner("loaded");
        _countTryLoadBanner = 0;
        // Placing waits for the load because it reads the view's size in pixels.
        PlaceBanner();
        // IsBannerShowing may have been turned off while the banner was loading, so it is looked
        // at again here.
        if (!API::IsBannerShowing) _bannerView->Hide();
    });
    banner->OnAdFailedToLoad.Subscribe([this](const std::string& message) {
        // Lowered before the retry below, which would otherwise return at the guard of
        // RequestBanner.
        _isBannerRequesting = false;
        _isBannerLoaded = false;
        LogBanner("failed");
        Debug("banner failed: " + message);
        // The counter holds retries, not loads: with NumTryLoad 3 the first load and three retries
        // make four attempts. After the last failure it returns to 0, so a later request gets the
        // full number of retries again.
        if (_countTryLoadBanner < _apiInfor.NumTryLoad) {
            ++_countTryLoadBanner;
            LogBanner("try_load" + std::to_string(_countTryLoadBanner));
            facade_.ApiDebug("Banner try load " + std::to_string(_countTryLoadBanner) + "/" +
                             std::to_string(_apiInfor.NumTryLoad));
            RequestBanner();
        } else {
            _countTryLoadBanner = 0;
        }
    });
    banner->OnAdOpening.Subscribe([this] { LogBanner("opening"); });
    banner->OnAdClosed.Subscribe([this] { LogBanner("closed"); });
    banner->OnAdLeavingApplication.Subscribe([this] { LogBanner("leaving"); });
    banner->LoadAd(GetAdRequest());
}

void AdManager::PlaceBanner() {
    const int W = Screen::width(), H = Screen::height();
    const int w = static_cast<int>(_bannerView->GetWidthInPixels());
    const int h = static_cast<int>(_bannerView->GetHeightInPixels());
    // A screen that reports no density is taken as one of 160 dots per inch: pixels are then units.
    int d = static_cast<int>(Screen::dpi());
    if (d <= 0) d = 160;
    // The banner sits at the bottom, a sixth of its width right of centre. For a 1080 x 1920
    // screen at 480 dpi and a 960 x 150 banner, x is 540 - 480 + 160 = 220 and y is 1770, which
    // become 73 and 590 units. Multiplying by 160 before dividing matters: 160 / 480 alone is 0 in
    // whole numbers.
    const int x = W / 2 - w / 2 + w / 6;
    const int y = H - h;
    _bannerView->SetPosition(x * 160 / d, y * 160 / d);
}

void AdManager::ShowBanner() {
    if (!_bannerView) return;
    if (_isBannerLoaded)
        _bannerView->Show();
    else
        RequestBanner();
}

// Acts on the present view only. IsBannerShowing is not changed here, and a banner that loads
// later follows that flag.
void AdManager::HideBanner() {
    if (_bannerView) _bannerView->Hide();
}

// --- Interstitial

void AdManager::RequestInterstitial() {
    if (_isInterstitialAdRequesting) return;
    LogInterstitial("request");
    Debug("FullId:" + _apiInfor.InterstitialId);
    _isInterstitialAdRequesting = true;
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd = std::make_shared<InterstitialAd>(_apiInfor.InterstitialId);
    InterstitialAd* ad = _interstitialAd.get();
    ad->OnAdLoaded.Subscribe([this] {
        _isInterstitialAdRequesting = false;
        LogInterstitial("loaded");
        _countTryLoadInterstitial = 0;
        facade_.InterstitialLoaded.Raise();
    });
    ad->OnAdFailedToLoad.Subscribe([this](const std::string& message) {
        // Raised while the requesting flag is still up, so a listener that asks for an
        // interstitial at this point is turned away and the retry below stays the one new load.
        facade_.InterstitialAdLoadFailed.Raise();
        _isInterstitialAdRequesting = false;
        LogInterstitial("failed");
        Log::Debug("interstitial failed: " + message);
        if (_countTryLoadInterstitial < _apiInfor.NumTryLoad) {
            ++_countTryLoadInterstitial;
            LogInterstitial("try_load" + std::to_string(_countTryLoadInterstitial));
            facade_.ApiDebug("Interstitial try load " + std::to_string(_countTryLoadInterstitial) + "/" +
                             std::to_string(_apiInfor.NumTryLoad));
            RequestInterstitial();
        } else {
            _countTryLoadInterstitial = 0;
        }
    });
    ad->OnAdOpening.Subscribe([this] { LogInterstitial("opening"); });
    ad->OnAdLeavingApplication.Subscribe([this] { LogInterstitial("leaving"); });
    ad->OnAdClosed.Subscribe([this] {
        LogInterstitial("closed");
        // The next advert starts loading at once, while the caller's callback waits for the
        // routine's next frame.
        RequestInterstitial();
        facade_.StartRoutine("CompleteMethodInterstitial", CompleteMethodInterstitial());
    });
    ad->LoadAd(GetAdRequest());
}

// The time counts from the moment an advert was shown, not closed: with an interval of 30, one
// shown at 100 bars the next until 130.
bool AdManager::CanShowFull() const {
    return Time::time() - _lastTimeShowInterstitial >= static_cast<float>(_apiInfor.InterstitialInterval);
}

// Every refusal answers false at once, before this call returns; true comes later, from the
// routine started on closing. A missing advert only refuses, while one that is not loaded also
// triggers a request.
void AdManager::ShowInterstitial(std::function<void(bool)> onClosed) {
    auto answer = [&](bool shown) {
        if (onClosed) onClosed(shown);
    };
    if (!_interstitialAd) return answer(false);
    if (!_interstitialAd->IsLoaded()) {
        answer(false);
        RequestInterstitial();
        return;
    }
    if (!CanShowFull()) return answer(false);
    // Callback and time are stored before Show, so handlers that run during it already find them.
    _onInterstitialClosed = std::move(onClosed);
    _lastTimeShowInterstitial = Time::time();
    _interstitialAd->Show();
}

Routine AdManager::CompleteMethodInterstitial() {
    co_await NextFrame{};
    // Taken out first, so it is called once even if it shows the next advert.
    auto callback = std::exchange(_onInterstitialClosed, nullptr);
    if (callback) callback(true);
}

// --- Rewarded video

void AdManager::RequestReward() {
    // The showing check also protects _isRewarded: a request made during a video would otherwise
    // reset it and lose a reward already earned.
    if (_isRewardRequesting || _isRewardShowing) return;
    _isRewarded = false;
    LogReward("request");
    Debug("RewardID:" + _apiInfor.RewardId);
    _isRewardRequesting = true;
    // The handlers go on the shared instance once. Adding them on each request would run every
    // step several times per event.
    if (!_isInited) {
        rewardBasedVideo = &RewardBasedVideoAd::Instance();
        auto& v = *rewardBasedVideo;
        rewardListeners_.push_back(v.OnAdLoaded.Listen([this] {
            _isRewardRequesting = false;
            LogReward("loaded");
            _countTryLoadReward = 0;
            if (!API::IsBannerShowing && _bannerView) _bannerView->Hide();
        }));
        rewardListeners_.push_back(v.OnAdFailedToLoad.Listen([this](const std::string& message) {
            _isRewardRequesting = false;
            LogReward("failed");
            Log::Debug("reward failed: " + message);
            if (_countTryLoadReward < _apiInfor.NumTryLoad) {
                ++_countTryLoadReward;
                LogReward("try_load" + std::to_string(_countTryLoadReward));
                facade_.ApiDebug("reward try load " + std::to_string(_countTryLoadReward) + "/" +
                                 std::to_string(_apiInfor.NumTryLoad));
                RequestReward();
            } else {
                _countTryLoadReward = 0;
            }
        }));
        rewardListeners_.push_back(v.OnAdOpening.Listen([this] { LogReward("opening"); }));
        rewardListeners_.push_back(v.OnAdRewarded.Listen([this] {
            LogReward("finish");
            _isRewarded = true;
        }));
        rewardListeners_.push_back(v.OnAdClosed.Listen([this] {
            // The order counts. The routine gets _isRewarded by value before RequestReward resets
            // it, and the showing flag must drop first or that request would be turned away.
            facade_.StartRoutine("CompleteMethodRewardedVideo", CompleteMethodRewardedVideo(_isRewarded));
            _isRewardShowing = false;
            LogReward("closed");
            RequestReward();
        }));
        rewardListeners_.push_back(v.OnAdLeavingApplication.Listen([this] { LogReward("leaving"); }));
        _isInited = true;
    }
    rewardBasedVideo->LoadAd(GetAdRequest(), _apiInfor.RewardId);
}

Routine AdManager::CompleteMethodRewardedVideo(bool isRewarded) {
    co_await NextFrame{};
    auto callback = std::exchange(_onRewardClosed, nullptr);
    if (callback) {
        callback(isRewarded);
        LogReward("rewarded");
    }
}

// More than a query: a false answer also starts a load, unless one is running or a video is
// showing. Repeated polling therefore does not pile up requests.
bool AdManager::IsRewardLoaded() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return true;
    RequestReward();
    return false;
}

// The pointer stays null until the first RequestReward. The callback is stored only when a loaded
// video is about to show.
void AdManager::ShowReward(std::function<void(bool)> onClose) {
    if (!rewardBasedVideo) {
        Log::Debug("rewardBasedVideo null");
        return;
    }
    if (!rewardBasedVideo->IsLoaded()) {
        RequestReward();
        return;
    }
    _isRewardShowing = true;
    // Leaving for the video pauses the app, and this flag keeps its return from bringing up an
    // interstitial.
    API::IsShowingAdsReturn = true;
    _onRewardClosed = std::move(onClose);
    rewardBasedVideo->Show();
}

// Interstitial and reward readiness are asked of the advert objects at this moment; the banner's
// comes from the flag its handlers keep.
Json AdManager::Dump() const {
    return {{"bannerLoaded", _isBannerLoaded},
            {"bannerRequesting", _isBannerRequesting},
            {"countTryLoadBanner", _countTryLoadBanner},
            {"interstitialLoaded", IsInterstitialAds()},
            {"interstitialRequesting", _isInterstitialAdRequesting},
            {"countTryLoadInterstitial", _countTryLoadInterstitial},
            {"lastTimeShowInterstitial", _lastTimeShowInterstitial},
            {"rewardLoaded", rewardBasedVideo && rewardBasedVideo->IsLoaded()},
            {"rewardRequesting", _isRewardRequesting},
            {"rewardShowing", _isRewardShowing},
            {"countTryLoadReward", _countTryLoadReward}};
}

}  // namespace mirello
