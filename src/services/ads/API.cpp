/*
 * Runs the adverts from their remote configuration to the calls that show them, and also opens
 * store pages and downloads spreadsheets as tables. Start, or ConsentGiven where the player must
 * accept first, leads to Begin, which sets the configuration service to work and starts two
 * routines that wait on shared flags. Once the flags report the configuration, DelayInitAPI calls
 * InitAPI, which parses the text and creates the AdManager. Until that manager exists, outside the
 * editor, interstitials answer false, no reward counts as loaded and banner calls only record the
 * wish.
 */
#include "services/ads/API.hpp"

#include <regex>

#include "base/StoredKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Settings.hpp"
#include "services/ads/AdManager.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {

namespace {
// Joined to StoreHost(), both to build store links and to recognise ones that are already
// complete.
constexpr const char* kAppPage = "/store/apps/details?id=";
constexpr const char* kDeveloperByNumber = "/store/apps/dev?id=";
constexpr const char* kDeveloperByName = "/store/apps/developer?id=";

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop would never end.
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Spreadsheet downloads in flight; the loader is static, so they belong to no object.
std::vector<WebHandle>& SheetRequests() {
    // Allocated once and never freed, so the list is not torn down at program exit while downloads
    // may still be listed.
    static auto* requests = new std::vector<WebHandle>;
    return *requests;
}
}  // namespace

// Turns "a\r\nb" into "a\nb"; InitAPI passes the configuration through it before parsing.
std::string CorrectString(const std::string& text) {
    std::string out = text;
    ReplaceAll(out, "\r", "");
    return out;
}

// Asks for the instance only when one is already there, so a caller that just wants to look, such
// as DumpFacade, can get null.
API* API::Existing() {
    if (HasInstance()) return Instance();
    return FindObjectOfType<API>() ? Instance() : nullptr;
}

API::API() = default;
API::~API() = default;

void API::ResetToInitial() {
    IsShowingAdsReturn = false;
    IsBannerShowing = true;
    OnConfigInited.Clear();
    OnFetchCompleted.Clear();
    OnSetDefault.Clear();
    devHost = false;
}

Json API::Dump() {
    return {{"IsShowingAdsReturn", IsShowingAdsReturn}, {"IsBannerShowing", IsBannerShowing},
            {"OnConfigInited", OnConfigInited.count()}, {"OnFetchCompleted", OnFetchCompleted.count()},
            {"OnSetDefault", OnSetDefault.count()},     {"devHost", devHost}};
}

Json API::DumpFacade() {
    API* api = Existing();
    if (!api) return nullptr;
    return {{"IsConfigInitCompleted", api->IsConfigInitCompleted()},
            {"IsConfigInitSuccess", api->IsConfigInitSuccess()},
            {"apiInfor", api->apiInfor.ToJson()},
            {"adManager", api->adManager ? api->adManager->Dump() : Json()}};
}

void API::Toast(const std::string& text) { ToastMgr::Instance()->Show(text); }

// A Prefix of "demo" gives "demo_apiInfor_android". The defaults are stored and the text is read
// under this same key, so the two must stay in step.
std::string API::GetKey() const { return Prefix + "_apiInfor" + "_android"; }

void API::ApiDebug(const std::string& content) const {
    if (IsEnableDebug) Log::Debug(content);
}

std::string API::StoreHost() { return ServiceConfig::Text("storeHost", "https://play.google.com"); }

// --- Start

void API::Start() {
    if (waitsForConsent && Settings::GetInt(keys::kAccepted) != 1) return;  // ConsentGiven starts it
    Begin();
}

// May be called more than once or before Start: whichever of the two comes first begins, and
// started_ stops the other.
void API::ConsentGiven() {
    if (!started_ && IsActiveAndEnabled()) Begin();
}

void API::Begin() {
    if (started_) return;
    started_ = true;
    InitRemoteConfig();
    // The check (and a fetch with no server to ask) needs no network: waiting for it here starts
    // the ads in this frame of every run (headless runs stay a function of their script).
    WorkerAnswers::SettleLocal();
    StartRoutine("DelayInitAPI", DelayInitAPI());
    StartRoutine("WaitFetchCompleted", WaitFetchCompleted());
}

void API::InitRemoteConfig() {
    // What the worker needs is copied now: it never touches this component.
    struct Context {
        std::shared_ptr<Flags> flags;
        RemoteConfig* service;
        std::string key, defaultText;
        bool fetch, debug;
    };
    // Each callback holds a share of the context, so it lives until the last of them is done, even
    // if the component is gone by then.
    auto c = std::make_shared<Context>(Context{flags_, &RemoteConfig::Shared(), GetKey(),
                                               AndroidApiInfor.ToJson().dump(), IsUseRemoteData, IsEnableDebug});
    auto debug = [c](const std::string& line) {
        if (c->debug) Log::Debug(line);
    };
    c->service->CheckAndFixDependencies([c, debug](int status) {
        // Without its dependencies the service gets no defaults and no fetch; the run goes on with
        // whatever text it returns for the key.
        if (status != 0) {
            Log::Error("Could not resolve all remote configuration dependencies: " + std::to_string(status));
            c->flags->SetStarted(false, c->service->GetString(c->key));
            return;
        }
        // OnRemoteConfigReady, on the worker: defaults, then the fetch.
        std::map<std::string, std::string> defaults{{c->key, c->defaultText}};
        // Raised before the next line moves the map away, while it still holds the default text.
        OnSetDefault.Raise(defaults);
        c->service->SetDefaults(std::move(defaults));
        // Read after the defaults are set, so there is a text to fall back on, and before the
        // fetch is asked for.
        const std::string startText = c->service->GetString(c->key);
        if (c->fetch) {
            debug("Fetching data...");
            c->service->Fetch([c, debug](RemoteConfig::TaskOutcome outcome) {
                using O = RemoteConfig::TaskOutcome;
                debug(outcome == O::Canceled  ? "Fetch canceled."
                      : outcome == O::Faulted ? "Fetch encountered an error."
                                              : "Fetch completed successfully!");
                // The task's outcome is only logged; the service's own status decides whether the
                // fetched values are activated.
                const RemoteConfig::FetchInfo info = c->service->Info();
                using S = RemoteConfig::FetchStatus;
                using R = RemoteConfig::FailureReason;
                if (info.lastFetchStatus == S::Pending) {
                    debug("Latest Fetch call still pending.");
                } else if (info.lastFetchStatus == S::Failure && info.lastFetchFailureReason == R::Throttled) {
                    debug("Fetch throttled until " + std::to_string(info.throttledEndTime));
                } else if (info.lastFetchStatus == S::Failure && info.lastFetchFailureReason == R::Error) {
                    debug("Fetch failed for unknown reason");
                } else if (info.lastFetchStatus == S::Success) {
                    c->service->ActivateFetched();
                    debug("Remote data loaded and ready (last fetch time " + std::to_string(info.fetchTime) + ").");
                }
                // Set however the fetch ended, so OnFetchCompleted means that it is over, not that
                // it succeeded. It follows the activation, so listeners find the new values in
                // place.
                c->flags->fetchCompleted = true;
            });
        }
        // Hands over the text read before the fetch, so fetched values do not change the
        // configuration that InitAPI parses in this run.
        c->flags->SetStarted(true, startText);
    });
}

Routine API::DelayInitAPI() {
    co_await WaitUntil{[this] { return flags_->initCompleted.load(); }};
    OnConfigInited.Raise();
    InitAPI();
}

// With IsUseRemoteData off no fetch is made to set this flag, and the routine simply keeps
// waiting.
Routine API::WaitFetchCompleted() {
    co_await WaitUntil{[this] { return flags_->fetchCompleted.load(); }};
    OnFetchCompleted.Raise();
}

void API::InitAPI() {
    std::string started;
    {
        // The worker supplies this text, so it is copied under the lock and parsed after the lock
        // is released.
        std::lock_guard lock(flags_->mutex);
        started = flags_->startText;
    }
    // Set ahead of the parse, so it also holds when the text turns out to be unusable.
    configRead_ = true;
    const std::string text = CorrectString(started);
    ApiDebug("Remote config " + GetKey() + ":\n" + text);
    auto parsed = ApiInfor::Parse(text);
    // On an unusable text adManager stays null, and the other methods take that as having no
    // adverts.
    if (!parsed) {
        Log::Error("ads configuration under " + GetKey() + " unusable (" + parsed.error() + "); no adverts this run");
        return;
    }
    apiInfor = std::move(*parsed);
    InitAds();
}

void API::InitAds() {
    adManager = std::make_unique<AdManager>(*this);
    adManager->InitAdManager(apiInfor);
}

// --- Adverts

void API::ShowFull(std::function<void(bool)> onClosed) {
    // Still answers the caller, so a game step that waits for the advert to close can go on.
    if (IsEditor() || !adManager) {
        if (onClosed) onClosed(false);
        return;
    }
    adManager->ShowInterstitial(std::move(onClosed));
}

void API::ShowReward(std::function<void(bool)> callBack) {
    _onRewardSuccess = std::move(callBack);
    // In the editor the reward is granted at once, without a video.
    if (IsEditor()) {
        CallbackRewardVideo(true);
        return;
    }
    if (!adManager) return;
    if (!adManager->IsRewardLoaded()) {
        CallbackRewardVideo(false);
        return;
    }
    adManager->ShowReward([this](bool success) { CallbackRewardVideo(success); });
}

// The stored callback is emptied before it runs, so if it calls ShowReward again, the new callback
// it stores is not wiped afterwards.
void API::CallbackRewardVideo(bool Success) {
    // Taken out first: the caller hears once per video.
    auto callback = std::exchange(_onRewardSuccess, nullptr);
    if (Success) {
        if (callback) callback(true);
    } else {
        if (callback) callback(false);
        Toast("Video Reward Not Completed");
    }
}

// Agrees with ShowReward, which succeeds in the editor without a manager.
bool API::IsRewardLoaded() {
    if (IsEditor()) return true;
    return adManager && adManager->IsRewardLoaded();
}

void API::ShowBanner() {
    // Recorded even when there is no manager yet to act on it.
    IsBannerShowing = true;
    if (adManager) adManager->ShowBanner();
}

void API::HideBanner() {
    IsBannerShowing = false;
    if (adManager) adManager->HideBanner();
}

// Coming back to the game shows an interstitial, except after a trip that set IsShowingAdsReturn,
// such as a visit to the store. The flag excuses one return and is then cleared.
void API::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!IsShowingAdsReturn)
        ShowFull();
    else
        IsShowingAdsReturn = false;
}

// --- Store

void API::GotoGame() {
    IsShowingAdsReturn = true;
    const std::string page = StoreHost() + kAppPage;
    std::string link = apiInfor.BundleId;
    // BundleId may hold a complete store link, which is used as it is; a bare id is encoded and
    // put after the page address.
    if (link.find(page) == std::string::npos) link = page + UrlEncode(link);
    OsBridge::OpenUrl(link);
}

void API::GotoStore() {
    IsShowingAdsReturn = true;
    std::string rest = apiInfor.StoreLink;
    // A numeric developer link is cut down to its number, so the link and the bare number take the
    // same path below: "12345" goes to the dev page. A full by-name link opens unchanged, and any
    // other text is encoded as a developer name.
    ReplaceAll(rest, StoreHost() + kDeveloperByNumber, "");
    Log::Debug("Link:" + rest);
    static const std::regex digits("^\\d+$");
    const std::string byName = StoreHost() + kDeveloperByName;
    if (std::regex_match(rest, digits))
        OsBridge::OpenUrl(StoreHost() + kDeveloperByNumber + rest);
    else if (rest.find(byName) != std::string::npos)
        OsBridge::OpenUrl(rest);
    else
        OsBridge::OpenUrl(byName + UrlEncode(rest));
}

bool API::IsAppInstalled(const std::string& bundleID) { return OsBridge::IsAppInstalled(bundleID); }

void API::DeleteAllPlayerPref() { Settings::DeleteAll(); }

// --- Spreadsheet

std::string API::SheetAddress(const std::string& id, const std::string& gridId) {
    return ServiceConfig::Text("spreadsheetHost", "https://docs.google.com") + "/spreadsheet/ccc?key=" + UrlEncode(id) +
           "&usp=sharing&output=csv&id=KEY&gid=" + UrlEncode(gridId);
}

// The handle is kept in the static list while its download runs, and finished ones are dropped
// when the next download starts. On failure callBack receives an empty string, so it cannot tell
// that from an empty sheet.
void API::LoadWebClient(const std::string& id, const std::string& gridId, std::function<void(std::string)> callBack) {
    auto& requests = SheetRequests();
    std::erase_if(requests, [](const WebHandle& h) { return !h.pending(); });
    requests.push_back(WebClient::Shared().Get(SheetAddress(id, gridId), [callBack](const WebResponse& r) {
        if (!r.ok()) Log::Warning("spreadsheet download failed: " + r.error);
        Log::Debug(r.body);
        if (callBack) callBack(r.ok() ? r.body : std::string());
    }));
}

// Splits lines at each comma: "a,b\nc,d" gives two rows of two cells, and "a,,b" keeps its empty
// middle cell.
std::vector<std::vector<std::string>> API::ParseTable(std::string text) {
    ReplaceAll(text, "\r", "");
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> cells;
        size_t from = 0;
        for (;;) {
            const size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        // The first line with an empty first cell ends the table, and the rows below it are
        // ignored. This also covers a final line break and an empty text, which gives no rows.
        if (cells.front().empty()) break;
        rows.push_back(std::move(cells));
        start = end + 1;
    }
    return rows;
}

void API::GetTable(const std::string& id, const std::string& gridId,
                   std::function<void(std::vector<std::vector<std::string>>)> callBack) {
    LoadWebClient(id, gridId, [callBack](std::string text) {
        if (callBack) callBack(ParseTable(std::move(text)));
    });
}

void API::LoadAdsIDFromGoogleSheet(std::shared_ptr<ApiInfor> target, bool isAnroid) {
    const std::string id = isAnroid ? AndroidSheetId : IOSSheetId;
    const std::string grid = isAnroid ? AndroidGridId : IOSGridId;
    // The row number is copied and the target shared, so the callback does not need this component
    // when the answer arrives.
    const int row = rowIndex;
    GetTable(id, grid, [target, row](std::vector<std::vector<std::string>> rows) {
        // A failed download ends here too: it parses to no rows, and the target is left as it was.
        if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
            Log::Warning("the spreadsheet has no row " + std::to_string(row));
            return;
        }
        const auto& cells = rows[static_cast<size_t>(row)];
        // Cells missing from a short row read as empty and overwrite the field: with four cells,
        // RewardId, AppId and AltNetworkId are blanked. Column 1 is not read.
        auto cell = [&](size_t i) { return i < cells.size() ? cells[i] : std::string(); };
        target->AppName = cell(0);
        target->BannerId = cell(2);
        target->InterstitialId = cell(3);
        target->RewardId = cell(4);
        target->AppId = cell(5);
        target->AltNetworkId = cell(6);
    });
}

}  // namespace mirello
