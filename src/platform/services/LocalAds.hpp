#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/core/Json.hpp"
#include "platform/render/RuntimeTexture.hpp"
#include "platform/services/PublisherGames.hpp"

namespace mirello {

// The desktop's mobile ads service: a local ad network that serves the publisher's own adverts
// (PublisherGames) as a banner strip, a full-screen interstitial with a close button and a
// rewarded video with a progress bar. Whether a load fills, finds no advert or finds no network,
// and how long it takes, are settings. Every event is raised on the main thread, during the
// frame's update. Main thread only.

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string id) {
        request_.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequestBuilder& AddKeyword(std::string word) {
        request_.keywords.push_back(std::move(word));
        return *this;
    }
    AdRequestBuilder& AddExtra(std::string name, std::string value) {
        request_.extras.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

// What a load finds: an advert, none to give ("No fill"), or no network at all.
enum class AdFill { Fill, NoFill, Offline };

struct LocalAdSettings {
    AdFill banner = AdFill::Fill;
    AdFill interstitial = AdFill::Fill;
    AdFill reward = AdFill::Fill;
    // Real seconds from a load to its answer.
    double latencySeconds = 0.5;
    // The rewarded video's length: the reward comes when it has run this long.
    double videoSeconds = 6;
    // Above 0, an advert on screen closes itself after this many real seconds (a video no sooner
    // than its end): for headless runs, where nobody presses its close button.
    double autoCloseSeconds = 0;

    // "fill", "no fill" (or "no-fill", "nofill"), "offline".
    static std::optional<AdFill> ParseFill(std::string_view text);
    static const char* FillName(AdFill fill);
    // From a "localAds" settings object: "fill" for all three kinds, "bannerFill",
    // "interstitialFill", "rewardFill" for one, "latencySeconds", "videoSeconds",
    // "headlessCloseSeconds" (used as autoCloseSeconds when `headless`).
    static LocalAdSettings FromJson(const Json& settings, bool headless);
};

struct AdEvents {
    Event<> OnAdLoaded;
    Event<std::string> OnAdFailedToLoad;  // the network's message
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;
};

enum class AdKind { Banner, Interstitial, Reward };

// A game the interstitials promote in place of the rotation through the publisher's list: the
// more-games catalogue's featured game.
struct FeaturedAdvert {
    PublisherGame game;
    // Drawn in place of the game's atlas icon while set.
    std::shared_ptr<const RuntimeTexture> picture;
};

class LocalAdNetwork {
public:
    static void Configure(LocalAdSettings settings);
    static const LocalAdSettings& settings();
    // The ad service starts with the app id; loads before work all the same (the id is logged).
    static void Initialize(std::string appId);
    static const std::string& appId();

    // The requests made so far in this process, with their unit ids, in order: the last
    // kKeptRequests of them, since a long session asks for an advert every few levels.
    struct Sent {
        AdKind kind;
        std::string unitId;
        AdRequest request;
    };
    static constexpr size_t kKeptRequests = 256;
    static const std::deque<Sent>& sent();
    // All of them, the ones no longer kept included.
    static size_t requestCount();
    static void ClearSent();

    // What is on screen now: "interstitial", "reward" or empty; whether a banner shows.
    static std::string FullScreenShowing();
    static bool BannerShowing();
    // The publisher game the last shown advert promoted (by name); empty before any.
    static std::string LastPromoted();
    // The game every interstitial promotes from now on; none goes back to the rotation.
    static void SetFeatured(std::optional<FeaturedAdvert> featured);
    static const std::optional<FeaturedAdvert>& featured();
    // Presses the close button of the full-screen advert on screen, as a player would.
    static bool PressClose();

    // Everything the network holds back to a fresh process (settings kept); for tests.
    static void ResetForTests();
    static Json Dump();
};

class BannerView : public AdEvents, public std::enable_shared_from_this<BannerView> {
public:
    static constexpr int kWidthDp = 320, kHeightDp = 50;
    explicit BannerView(std::string unitId);
    ~BannerView();
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    // The banner's size in screen pixels at the screen's density.
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    // The top-left corner in density-independent units from the screen's top-left; the banner
    // starts at the bottom centre.
    void SetPosition(int x, int y);
    std::pair<int, int> position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    const std::string& unitId() const { return unitId_; }

    struct Impl;

private:
    friend class LocalAdNetwork;
    friend struct LocalAdDriver;
    std::string unitId_;
    bool loaded_ = false, visible_ = true, destroyed_ = false;
    std::pair<int, int> position_{-1, -1};
};

class InterstitialAd : public AdEvents, public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();
    void Destroy();
    const std::string& unitId() const { return unitId_; }

private:
    friend class LocalAdNetwork;
    friend struct LocalAdDriver;
    std::string unitId_;
    bool loaded_ = false, destroyed_ = false;
};

// The service's one rewarded-video object.
class RewardBasedVideoAd : public AdEvents {
public:
    static RewardBasedVideoAd& Instance();
    Event<> OnAdRewarded;
    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const { return loaded_; }
    void Show();

private:
    friend class LocalAdNetwork;
    friend struct LocalAdDriver;
    RewardBasedVideoAd() = default;
    bool loaded_ = false;
    std::string unitId_;
};

}  // namespace mirello
