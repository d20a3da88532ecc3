#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/core/Singleton.hpp"
#include "platform/net/WebClient.hpp"
#include "services/ads/ApiInfor.hpp"

namespace mirello {

class AdManager;
class RemoteConfig;

// The one way the game shows adverts and leaves for the store. It lives on an object kept across
// scene loads. On its start it starts the remote configuration, registers the built-in
// configuration as the default, fetches, and once the service is up reads the configuration
// (the one activated by an earlier run: a fetch takes effect at the next start) and makes the
// ad manager.
class API : public SingletonComponent<API> {
public:
    // Set on the object (from the shipped service settings).
    std::string Prefix;
    bool IsEnableDebug = false;
    bool IsUseRemoteData = true;
    bool IsTest = false;
    ApiInfor AndroidApiInfor;
    ApiInfor IosApiInfor;  // carried, not read
    std::string AndroidSheetId, IOSSheetId, AndroidGridId, IOSGridId = "0";
    int rowIndex = 1;

    // The configuration in force, read by InitAPI.
    ApiInfor apiInfor;
    std::unique_ptr<AdManager> adManager;
    std::function<void(bool)> _onRewardSuccess;

    Event<> InterstitialLoaded;
    Event<> InterstitialAdLoadFailed;

    // The app has just left for the store, another app or a video: its next return shows no
    // interstitial.
    static inline bool IsShowingAdsReturn = false;
    static inline bool IsBannerShowing = true;
    static inline Event<> OnConfigInited;
    static inline Event<> OnFetchCompleted;
    // Raised on the remote configuration's worker thread with the defaults about to be
    // registered; listeners add their own entries. Subscribe before the facade starts.
    static inline Event<std::map<std::string, std::string>&> OnSetDefault;
    // A development desktop host (--dev): no adverts, every rewarded video counts as watched.
    static inline bool devHost = false;

    API();
    ~API() override;

    // The facade if the game has one (the app makes it at start); null, and nothing made, if not.
    static API* Existing();

    // Set on the object by the consent scene: nothing starts (no configuration, fetch, ad request
    // or analytics) until the player has accepted the privacy policy.
    bool waitsForConsent = false;
    // The player has just accepted: a facade that waited starts now.
    void ConsentGiven();
    bool started() const { return started_; }
    // InitAPI has run: the configuration was read (or found unusable).
    bool IsConfigRead() const { return configRead_; }
    // The configuration in force asks for interstitials and the ad manager is there to load them.
    bool UsesInterstitials() const { return adManager && apiInfor.IsUseInterstitial; }

    // The progress of the remote configuration, set from its worker thread.
    bool IsConfigInitCompleted() const { return flags_->initCompleted; }
    bool IsConfigInitSuccess() const { return flags_->initSuccess; }
    bool IsConfigFetchCompleted() const { return flags_->fetchCompleted; }

    void Start() override;
    void OnApplicationPause(bool paused) override;

    void ShowFull(std::function<void(bool)> onClosed = {});
    void ShowReward(std::function<void(bool)> callBack);
    void CallbackRewardVideo(bool Success);
    bool IsRewardLoaded();
    void ShowBanner();
    void HideBanner();
    void GotoStore();
    void GotoGame();
    bool IsAppInstalled(const std::string& bundleID);
    void DeleteAllPlayerPref();
    std::string GetKey() const;
    void ApiDebug(const std::string& content) const;
    void InitAPI();

    // The published spreadsheet of ad ids.
    void LoadAdsIDFromGoogleSheet(std::shared_ptr<ApiInfor> apiInfor, bool isAnroid);
    static void GetTable(const std::string& id, const std::string& gridId,
                         std::function<void(std::vector<std::vector<std::string>>)> callBack);
    static void LoadWebClient(const std::string& id, const std::string& gridId,
                              std::function<void(std::string)> callBack);
    // The export address of a spreadsheet document's sheet.
    static std::string SheetAddress(const std::string& id, const std::string& gridId);
    // The CSV split into rows of cells, up to the first row whose first cell is empty.
    static std::vector<std::vector<std::string>> ParseTable(std::string text);

    // The store's web host (a shipped setting) and its page addresses.
    static std::string StoreHost();

    static bool IsEditor() { return devHost; }
    static bool IsAndroid() { return true; }
    static bool IsIOS() { return false; }

    // The statics back to their initial values; for tests.
    static void ResetToInitial();
    static Json Dump();
    // The facade's own state (null without one), for the "ads" section of the state dump.
    static Json DumpFacade();

    // A short notice over the game, shown by the toast manager.
    static void Toast(const std::string& text);

private:
    struct Flags {
        std::atomic<bool> initCompleted{false}, initSuccess{false}, fetchCompleted{false};
        // The configuration text as the service started, before its fetch: read by InitAPI, so a
        // fetch that answers quickly still takes effect only at the next start.
        std::mutex mutex;
        std::condition_variable started;
        std::string startText;
        void SetStarted(bool success, std::string text) {
            {
                std::lock_guard lock(mutex);
                startText = std::move(text);
                initSuccess = success;
                initCompleted = true;
            }
            started.notify_all();
        }
    };
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    bool started_ = false;
    bool configRead_ = false;
    void Begin();
    void InitRemoteConfig();
    void InitAds();
    Routine DelayInitAPI();
    Routine WaitFetchCompleted();
};

// Removes every "\r"; an empty text stays empty.
std::string CorrectString(const std::string& text);

}  // namespace mirello
