/*
 * Plays the part of an advert network inside the game, answering requests from its settings.
 * LoadAd records the request, sets a due time and makes sure the driver component exists; the
 * driver's Update later raises the loaded or failed event. Show hands a full-screen advert to the
 * driver, which holds the engine until PressClose ends it, be it by button, key or timer. Banners
 * need no such hand-over, as the driver reads their flags in each update. The views and the driver
 * share one process-wide state, reached through N() and used without a lock.
 */
#include "platform/services/LocalAds.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/render/Screen.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/PublisherGames.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {

namespace {

// A request waiting for its answer. The pointers are weak so that waiting does not keep a view
// alive, and just the one matching `kind` is filled in. `due` is in the seconds of Now().
struct PendingLoad {
    AdKind kind;
    std::weak_ptr<BannerView> banner;
    std::weak_ptr<InterstitialAd> interstitial;
    double due = 0;
};

struct NetworkState {
    LocalAdSettings settings;
    std::string appId;
    std::deque<LocalAdNetwork::Sent> sent;
    size_t requests = 0;
    std::vector<PendingLoad> pending;
    // The rewarded video is a single object, so a flag and a time are enough: a second request
    // before the answer moves the time instead of queueing.
    bool rewardPending = false;
    double rewardDue = 0;
    // The banner on screen: the last one shown and not hidden or destroyed.
    std::weak_ptr<BannerView> banner;
    // The full-screen advert on screen.
    std::string showing;
    std::weak_ptr<InterstitialAd> interstitial;
    double shownAt = 0;
    bool rewardGranted = false;
    // A running count that is never wrapped here; GameAt does the wrapping. Banners and
    // full-screen adverts draw from the same count, so they take turns through the games.
    size_t nextGame = 0;
    std::string lastPromoted;
    std::string lastPromotedPackage;
    std::optional<FeaturedAdvert> featured;
    size_t bannerGame = 0;
};

// ResetForTests assigns into this object rather than replacing it, so references obtained from N()
// stay valid.
NetworkState& N() {
    static NetworkState* state = new NetworkState;
    return *state;
}

// Without an engine the clock stands at 0, and a request made then is due at the latency alone.
double Now() { return Engine::CurrentOrNull() ? Time::realtimeSinceStartup() : 0.0; }

// At 160 dots per inch one dp is one pixel, so an unknown density leaves dp sizes unscaled.
float Density() { return Screen::dpi() > 0 ? Screen::dpi() : 160.0f; }

// Takes 0xRRGGBB: 0xFF8000 gives red 1, green about 0.5 and blue 0.
Color FromRgb(uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

// Any index is valid while there are games: with three of them, index 7 gives the second. Callers
// must handle the null of an empty list.
const PublisherGame* GameAt(size_t index) {
    const auto& games = PublisherGames::All();
    return games.empty() ? nullptr : &games[index % games.size()];
}

const char* KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Reward: return "reward";
    }
    return "";
}

AdFill FillOf(AdKind kind) {
    const auto& s = N().settings;
    return kind == AdKind::Banner ? s.banner : kind == AdKind::Interstitial ? s.interstitial : s.reward;
}

// Meant for a fill other than Fill, which would read as "No fill" here; Update calls it just in
// its failure branches.
std::string FailureMessage(AdFill fill) {
    return fill == AdFill::Offline ? "Network error: no connection to the ad network" : "No fill: no advert to show";
}

}  // namespace

// The network's object in the running engine: it answers loads when they are due, runs the
// advert on screen and draws the views. Made on first use; it survives scene loads.
struct LocalAdDriver : public Component {
    GameObject* bannerRoot = nullptr;
    Image* bannerBack = nullptr;
    Image* bannerIcon = nullptr;
    Text* bannerName = nullptr;
    Text* bannerTagline = nullptr;
    GameObject* fullRoot = nullptr;
    Image* fullBack = nullptr;
    Image* fullIcon = nullptr;
    Text* fullName = nullptr;
    Text* fullTagline = nullptr;
    Text* fullStatus = nullptr;
    GameObject* progressRoot = nullptr;
    RectTransform* progressFill = nullptr;

    static inline Ref<LocalAdDriver> instance;

    // The root is marked to outlive scene loads before the views are built under it. `instance` is
    // set last, once the driver is ready for use.
    static LocalAdDriver& Get() {
        if (LocalAdDriver* d = instance.get()) return *d;
        GameObject* root = GameObject::Create("Local Ad Network");
        DontDestroyOnLoad(root);
        auto* driver = root->AddComponent<LocalAdDriver>();
        driver->Build(root);
        instance = driver;
        return *driver;
    }
    // For callers such as PressClose that have nothing to do when no driver exists, and should not
    // build one.
    static LocalAdDriver* IfMade() { return instance.get(); }

    // Builds both views once and leaves them inactive. ShowFull and RefreshBanner later fill in
    // texts, colours and sizes on these same objects, so the pointers kept here must stay valid as
    // long as the driver does.
    void Build(GameObject* root) {
        auto* canvas = root->AddComponent<Canvas>();
        canvas->scaleWithScreenSize = false;  // the banner is placed in screen pixels
        canvas->sortingOrder = 1000;          // over everything the game draws
        root->AddComponent<RectTransform>()->Stretch();

        bannerRoot = GameObject::Create("Ad Banner", root);
        bannerRoot->AddComponent<RectTransform>();
        bannerBack = bannerRoot->AddComponent<Image>();
        GameObject* icon = GameObject::Create("Ad Banner Icon", bannerRoot);
        icon->AddComponent<RectTransform>()->Place({0, 0.5f}, {1, 1}, {0, 0}, {0, 0.5f});
        bannerIcon = icon->AddComponent<Image>();
        bannerIcon->preserveAspect = true;
        GameObject* name = GameObject::Create("Ad Banner Name", bannerRoot);
        name->AddComponent<RectTransform>()->Stretch();
        bannerName = name->AddComponent<Text>("", 14);
        bannerName->alignment = TextAnchor::UpperLeft;
        bannerName->shrinkToFit = true;
        GameObject* tagline = GameObject::Create("Ad Banner Tagline", bannerRoot);
        tagline->AddComponent<RectTransform>()->Stretch();
        bannerTagline = tagline->AddComponent<Text>("", 10);
        bannerTagline->alignment = TextAnchor::LowerLeft;
        bannerTagline->shrinkToFit = true;
        GameObject* mark = GameObject::Create("Ad Banner Mark", bannerRoot);
        mark->AddComponent<RectTransform>()->Place({1, 1}, {22, 12}, {-2, -2}, {1, 1});
        mark->AddComponent<Image>()->color = {0.94f, 0.78f, 0.25f, 1};
        GameObject* markText = GameObject::Create("Ad Banner Mark Text", mark);
        markText->AddComponent<RectTransform>()->Stretch();
        markText->AddComponent<Text>("AD", 9)->color = {0.09f, 0.09f, 0.12f, 1};
        bannerRoot->SetActive(false);

        fullRoot = GameObject::Create("Ad Full Screen", root);
        fullRoot->AddComponent<RectTransform>()->Stretch();
        fullBack = fullRoot->AddComponent<Image>();  // takes every pointer while it shows
        GameObject* icon2 = GameObject::Create("Ad Picture", fullRoot);
        icon2->AddComponent<RectTransform>()->Place({0.5f, 0.62f}, {256, 256});
        fullIcon = icon2->AddComponent<Image>();
        fullIcon->preserveAspect = true;
        GameObject* name2 = GameObject::Create("Ad Title", fullRoot);
        name2->AddComponent<RectTransform>()->Place({0.5f, 0.3f}, {900, 56});
        fullName = name2->AddComponent<Text>("", 40);
        GameObject* tag2 = GameObject::Create("Ad Tagline", fullRoot);
        tag2->AddComponent<RectTransform>()->Place({0.5f, 0.23f}, {900, 32});
        fullTagline = tag2->AddComponent<Text>("", 22);
        GameObject* status = GameObject::Create("Ad Status", fullRoot);
        // Just above the progress bar, clear of the install button below it, on a dark plate so it
        // reads on a light advert too.
        status->AddComponent<RectTransform>()->Place({0.5f, 0.14f}, {340, 22}, {0, 22});
        auto* plate = status->AddComponent<Image>();
        plate->color = {0.09f, 0.09f, 0.12f, 0.85f};
        plate->raycastTarget = false;
        GameObject* statusText = GameObject::Create("Ad Status Text", status);
        statusText->AddComponent<RectTransform>()->Stretch();
        fullStatus = statusText->AddComponent<Text>("", 18);
        fullStatus->shrinkToFit = true;

        progressRoot = GameObject::Create("Ad Progress", fullRoot);
        progressRoot->AddComponent<RectTransform>()->Place({0.5f, 0.14f}, {600, 14});
        progressRoot->AddComponent<Image>()->color = {0.16f, 0.19f, 0.22f, 1};
        GameObject* fill = GameObject::Create("Ad Progress Fill", progressRoot);
        // The fill stretches over the bar, and its right anchor alone is moved afterwards: an
        // anchorMax x of 0.4 covers 40 percent of the width.
        progressFill = fill->AddComponent<RectTransform>();
        progressFill->Stretch();
        fill->AddComponent<Image>()->color = {0.94f, 0.78f, 0.25f, 1};

        GameObject* install = GameObject::Create("AdInstall", fullRoot);
        install->AddComponent<RectTransform>()->Place({0.5f, 0.16f}, {220, 44}, {0, -64});
        install->AddComponent<Image>()->color = {0.27f, 0.54f, 0.24f, 1};
        install->AddComponent<Button>()->onClick.Subscribe([] { LeaveForGame(); });
        GameObject* installText = GameObject::Create("Ad Install Text", install);
        installText->AddComponent<RectTransform>()->Stretch();
        installText->AddComponent<Text>("INSTALL", 22);

        GameObject* close = GameObject::Create("AdClose", fullRoot);
        close->AddComponent<RectTransform>()->Place({1, 1}, {44, 44}, {-16, -16}, {1, 1});
        close->AddComponent<Image>()->color = {0.09f, 0.09f, 0.12f, 0.85f};
        close->AddComponent<Button>()->onClick.Subscribe([] { LocalAdNetwork::PressClose(); });
        GameObject* closeText = GameObject::Create("Ad Close Text", close);
        closeText->AddComponent<RectTransform>()->Stretch();
        closeText->AddComponent<Text>("X", 26);
        fullRoot->SetActive(false);
    }

    // The advert stays up when the player leaves for the store; closing it is a separate step. The
    // name is copied first, so a handler of the leaving event that changes the state cannot alter
    // the address opened.
    static void LeaveForGame() {
        const std::string package = N().lastPromotedPackage;
        if (package.empty()) return;
        if (N().showing == "interstitial") {
            if (auto ad = N().interstitial.lock()) ad->OnAdLeavingApplication.Raise();
        } else if (N().showing == "reward") {
            RewardBasedVideoAd::Instance().OnAdLeavingApplication.Raise();
        }
        OsBridge::OpenUrl(ServiceConfig::Text("storeHost", "https://play.google.com") +
                          "/store/apps/details?id=" + UrlEncode(package));
    }

    // The Show methods check beforehand that the advert has loaded and that none is up; nothing is
    // checked again here.
    void ShowFull(const std::string& kind) {
        const FeaturedAdvert* featured = kind == "interstitial" && N().featured ? &*N().featured : nullptr;
        // A featured advert applies to interstitials alone and does not advance the turn of the
        // other games, since the increment runs just when there is none.
        const PublisherGame* game = featured ? &featured->game : GameAt(N().nextGame++);
        N().lastPromoted = game ? game->name : "";
        N().lastPromotedPackage = game ? game->package : "";
        N().showing = kind;
        N().shownAt = Now();
        N().rewardGranted = false;
        fullBack->color = FromRgb(game ? game->background : 0x16181e);
        fullIcon->sprite = game ? game->icon : "";
        // Setting null matters as well: it takes away the picture a featured advert left on this
        // shared image.
        fullIcon->texture = featured ? featured->picture : nullptr;
        fullName->text = game ? game->name : "";
        fullTagline->text = game ? game->tagline : "";
        progressRoot->SetActive(kind == "reward");
        progressFill->anchorMax = {0, 1};
        // Rounded up, so 4.2 seconds reads as 5 and the count does not reach 0 early.
        fullStatus->text =
            kind == "reward"
                ? "Reward in " + std::to_string(static_cast<int>(std::ceil(N().settings.videoSeconds))) + " s"
                : "Advertisement";
        fullRoot->SetActive(true);
        // A full-screen advert takes the whole app, as on a phone: the game stands beneath it.
        if (Engine* engine = Engine::CurrentOrNull()) engine->BeginHold(gameObject());
    }

    // Undoes ShowFull's hold. PressClose calls this before it raises the closed event, so the
    // game's handlers run with the hold already released.
    void HideFull() {
        fullRoot->SetActive(false);
        if (Engine* engine = Engine::CurrentOrNull()) engine->EndHold();
    }

    // Rebuilds the banner's look from its flags, which is why Show, Hide, Destroy and SetPosition
    // merely store values and take effect at the next update.
    void RefreshBanner() {
        auto banner = N().banner.lock();
        const bool show = banner && banner->loaded_ && banner->visible_ && !banner->destroyed_;
        if (bannerRoot->activeSelf() != show) bannerRoot->SetActive(show);
        if (!show) return;
        const float w = banner->GetWidthInPixels(), h = banner->GetHeightInPixels();
        // Unless placed, the banner sits centred at the bottom: 640 wide on a 1000-pixel screen
        // starts at x = 180.
        float x = (Screen::width() - w) / 2, y = Screen::height() - h;
        // A position with x of 0 or more is in dp from the top left: 10 dp at 320 dots per inch is
        // 20 pixels. A negative x keeps the default place, whatever y says.
        if (banner->position_.first >= 0) {
            x = banner->position_.first * Density() / 160.0f;
            y = banner->position_.second * Density() / 160.0f;
        }
        auto* rect = bannerRoot->GetComponent<RectTransform>();
        // Both anchors and the pivot are at the top left, where heights count upwards, so the
        // distance down the screen is negated below.
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->sizeDelta = {w, h};
        rect->anchoredPosition = {x, -y};
        const PublisherGame* game = GameAt(N().bannerGame);
        bannerBack->color = FromRgb(game ? game->background : 0x16181e);
        bannerIcon->sprite = game ? game->icon : "";
        bannerIcon->rectTransform()->sizeDelta = {h - 4, h - 4};
        bannerIcon->rectTransform()->anchoredPosition = {2, 0};
        for (Text* t : {bannerName, bannerTagline}) {
            t->rectTransform()->anchorMin = {0, 0};
            t->rectTransform()->anchorMax = {1, 1};
            // Leaves room for the icon and the mark. With a centred pivot and h = 50 the text is
            // 80 narrower than the banner and shifted by 12, so it runs from 52 pixels on the left
            // to 28 short of the right edge.
            t->rectTransform()->sizeDelta = {-(h + 30), -4};
            t->rectTransform()->anchoredPosition = {(h - 26) / 2, 0};
        }
        bannerName->text = game ? game->name : "";
        bannerTagline->text = game ? game->tagline : "";
    }

    // The order matters: answers first, then the closing keys, the video's progress and the timed
    // close, and the banner last, so that it shows what the event handlers of this same update
    // changed.
    void Update() override {
        const double now = Now();
        // Answers that are due, in the order they were asked.
        std::vector<PendingLoad> due;
        // Due requests are moved out before any event is raised, because a handler may call LoadAd
        // and grow `pending` in the middle of the walk. Such a new request waits for the next
        // update even with no latency.
        auto& pending = N().pending;
        for (auto it = pending.begin(); it != pending.end();)
            if (it->due <= now) {
                due.push_back(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        for (auto& load : due) {
            const AdFill fill = FillOf(load.kind);
            if (load.kind == AdKind::Banner) {
                auto banner = load.banner.lock();
                // A view that was dropped or destroyed while waiting gets no event.
                if (!banner || banner->destroyed_) continue;
                banner->loaded_ = fill == AdFill::Fill;
                if (banner->loaded_) {
                    // The game is chosen when the banner loads, so it stays the same until a later
                    // load brings another.
                    N().bannerGame = N().nextGame++;
                    banner->OnAdLoaded.Raise();
                } else {
                    banner->OnAdFailedToLoad.Raise(FailureMessage(fill));
                }
            } else {
                auto ad = load.interstitial.lock();
                if (!ad || ad->destroyed_) continue;
                ad->loaded_ = fill == AdFill::Fill;
                if (ad->loaded_)
                    ad->OnAdLoaded.Raise();
                else
                    ad->OnAdFailedToLoad.Raise(FailureMessage(fill));
            }
        }
        if (N().rewardPending && N().rewardDue <= now) {
            // Cleared before the event, so a handler that asks for the next video does not have
            // its request wiped.
            N().rewardPending = false;
            auto& video = RewardBasedVideoAd::Instance();
            const AdFill fill = FillOf(AdKind::Reward);
            video.loaded_ = fill == AdFill::Fill;
            if (video.loaded_)
                video.OnAdLoaded.Raise();
            else
                video.OnAdFailedToLoad.Raise(FailureMessage(fill));
        }

        // The keys are the advert's alone: the back keys close it, as a phone's back button does.
        if (!N().showing.empty() && (Input::CapturedKeyDown("Escape") || Input::CapturedKeyDown("GamepadB") ||
                                     Input::CapturedKeyDown("GamepadBack")))
            LocalAdNetwork::PressClose();
        // `showing` is read afresh: if a key has just closed the video, it is empty and no reward
        // can follow.
        if (N().showing == "reward") {
            const double length = std::max(0.0, N().settings.videoSeconds);
            const double elapsed = now - N().shownAt;
            // The share of the video played: 2 of 5 seconds gives 0.4. A length of 0 counts as
            // played at once, which also avoids dividing by it.
            const double shown = length > 0 ? std::min(1.0, elapsed / length) : 1.0;
            progressFill->anchorMax = {static_cast<float>(shown), 1};
            if (!N().rewardGranted && elapsed >= length) {
                // Set before the event, so the reward is raised once per showing.
                N().rewardGranted = true;
                fullStatus->text = "Reward granted: close the video";
                RewardBasedVideoAd::Instance().OnAdRewarded.Raise();
            } else if (!N().rewardGranted) {
                fullStatus->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(length - elapsed))) + " s";
            }
        }
        // 0 turns the timed close off.
        const double autoClose = N().settings.autoCloseSeconds;
        if (!N().showing.empty() && autoClose > 0) {
            // A video is not cut short by the timer: closing after 1 second with a 5-second video
            // waits for the 5. The test for the reward below keeps the closed event behind the
            // rewarded one.
            const double after = N().showing == "reward" ? std::max(autoClose, N().settings.videoSeconds) : autoClose;
            if (now - N().shownAt >= after && (N().showing != "reward" || N().rewardGranted))
                LocalAdNetwork::PressClose();
        }
        RefreshBanner();
    }
};

// --- Settings

std::optional<AdFill> LocalAdSettings::ParseFill(std::string_view text) {
    // The match is exact, capitals included; other texts give none, which FromJson reports and
    // passes over.
    if (text == "fill") return AdFill::Fill;
    if (text == "no fill" || text == "no-fill" || text == "nofill") return AdFill::NoFill;
    if (text == "offline") return AdFill::Offline;
    return std::nullopt;
}

const char* LocalAdSettings::FillName(AdFill fill) {
    switch (fill) {
        case AdFill::Fill: return "fill";
        case AdFill::NoFill: return "no fill";
        case AdFill::Offline: return "offline";
    }
    return "";
}

// Starts from the defaults and changes what the JSON validly gives; anything but an object leaves
// them untouched.
LocalAdSettings LocalAdSettings::FromJson(const Json& j, bool headless) {
    LocalAdSettings s;
    if (!j.is_object()) return s;
    auto fill = [&](const char* key, AdFill& into) {
        // A value that is not text is passed over silently, while an unknown text is logged;
        // either way the earlier value stays.
        if (j.contains(key) && j[key].is_string()) {
            if (auto f = ParseFill(j[key].get<std::string>()))
                into = *f;
            else
                Log::Warning(std::string("local ads: unknown ") + key + " \"" + j[key].get<std::string>() + "\"");
        }
    };
    // The common key goes first so that the single ones can override it: "fill" as "offline" with
    // "bannerFill" as "fill" leaves just the banner loading.
    fill("fill", s.banner);
    fill("fill", s.interstitial);
    fill("fill", s.reward);
    fill("bannerFill", s.banner);
    fill("interstitialFill", s.interstitial);
    fill("rewardFill", s.reward);
    auto seconds = [&](const char* key, double& into) {
        // Negative, infinite or non-numeric values keep the default, so the due times and the
        // video's length stay usable.
        if (j.contains(key) && j[key].is_number() && std::isfinite(j[key].get<double>()) && j[key].get<double>() >= 0)
            into = j[key].get<double>();
    };
    seconds("latencySeconds", s.latencySeconds);
    seconds("videoSeconds", s.videoSeconds);
    // Without `headless` the key is ignored, and adverts are not closed by a time set here.
    if (headless) seconds("headlessCloseSeconds", s.autoCloseSeconds);
    return s;
}

// --- The network

void LocalAdNetwork::Configure(LocalAdSettings settings) { N().settings = settings; }
const LocalAdSettings& LocalAdNetwork::settings() { return N().settings; }

void LocalAdNetwork::Initialize(std::string appId) {
    // Logged before the move below, which leaves `appId` without a dependable value.
    Log::Debug("local ad network started for " + appId);
    N().appId = std::move(appId);
}
const std::string& LocalAdNetwork::appId() { return N().appId; }

const std::deque<LocalAdNetwork::Sent>& LocalAdNetwork::sent() { return N().sent; }
size_t LocalAdNetwork::requestCount() { return N().requests; }
// Forgets the record of requests and nothing more: answers still pending will arrive.
void LocalAdNetwork::ClearSent() {
    N().sent.clear();
    N().requests = 0;
}

std::string LocalAdNetwork::FullScreenShowing() { return N().showing; }

// Asks the same question as RefreshBanner but of the flags themselves, so the answer is right even
// before the driver has drawn the change.
bool LocalAdNetwork::BannerShowing() {
    auto banner = N().banner.lock();
    return banner && banner->loaded_ && banner->visible_ && !banner->destroyed_;
}

std::string LocalAdNetwork::LastPromoted() { return N().lastPromoted; }

void LocalAdNetwork::SetFeatured(std::optional<FeaturedAdvert> featured) { N().featured = std::move(featured); }
const std::optional<FeaturedAdvert>& LocalAdNetwork::featured() { return N().featured; }

// Closes whichever full-screen advert is up and says whether there was one. A video can be closed
// before its reward, in which case the closed event comes without a rewarded one.
bool LocalAdNetwork::PressClose() {
    const std::string kind = N().showing;
    if (kind.empty()) return false;
    // Cleared before any event is raised, so a handler of the closed event finds the screen free
    // and can show another advert, and a second press does nothing.
    N().showing.clear();
    if (LocalAdDriver* d = LocalAdDriver::IfMade()) d->HideFull();
    if (kind == "interstitial") {
        auto ad = N().interstitial.lock();
        N().interstitial.reset();
        // If the game let go of the interstitial while it was showing, the screen still closes but
        // there is no one to tell.
        if (ad) {
            ad->loaded_ = false;  // an interstitial shows once
            ad->OnAdClosed.Raise();
        }
    } else {
        auto& video = RewardBasedVideoAd::Instance();
        // The next showing needs a new LoadAd, whether or not the reward was earned.
        video.loaded_ = false;
        video.OnAdClosed.Raise();
    }
    return true;
}

void LocalAdNetwork::ResetForTests() {
    if (Engine* engine = Engine::CurrentOrNull()) engine->EndHold();
    LocalAdSettings kept = N().settings;
    // The video object lives as long as the process, so its flag, unit and handlers are cleared
    // one by one; otherwise one test's handlers would fire in the next. The settings are carried
    // over the wipe of the state.
    auto& video = RewardBasedVideoAd::Instance();
    video.loaded_ = false;
    video.unitId_.clear();
    video.OnAdLoaded.Clear();
    video.OnAdFailedToLoad.Clear();
    video.OnAdOpening.Clear();
    video.OnAdClosed.Clear();
    video.OnAdLeavingApplication.Clear();
    video.OnAdRewarded.Clear();
    N() = NetworkState{};
    N().settings = kept;
}

// A snapshot of the network's state. "banner" is null once the view is gone, and a waiting video
// adds one to "pending" beside the queued views.
Json LocalAdNetwork::Dump() {
    auto banner = N().banner.lock();
    Json b = nullptr;
    if (banner)
        b = {{"unitId", banner->unitId_},
             {"loaded", banner->loaded_},
             {"visible", banner->visible_},
             {"position", {banner->position_.first, banner->position_.second}}};
    return {{"fill",
             {{"banner", LocalAdSettings::FillName(N().settings.banner)},
              {"interstitial", LocalAdSettings::FillName(N().settings.interstitial)},
              {"reward", LocalAdSettings::FillName(N().settings.reward)}}},
            {"appId", N().appId},
            {"requests", N().requests},
            {"pending", N().pending.size() + (N().rewardPending ? 1 : 0)},
            {"showing", N().showing},
            {"promoted", N().lastPromoted},
            {"rewardLoaded", RewardBasedVideoAd::Instance().loaded_},
            {"banner", b}};
}

namespace {
// The common first step of each LoadAd. `sent` keeps the latest kKeptRequests entries, while
// `requests` goes on counting until ClearSent or a reset.
void Record(AdKind kind, const std::string& unitId, const AdRequest& request) {
    N().sent.push_back({kind, unitId, request});
    if (N().sent.size() > LocalAdNetwork::kKeptRequests) N().sent.pop_front();
    ++N().requests;
    Log::Debug(std::string("local ad network: ") + KindName(kind) + " asked for " + unitId);
    LocalAdDriver::Get();  // the answer needs the driver's frames
}
}  // namespace

// --- Banner

BannerView::BannerView(std::string unitId) : unitId_(std::move(unitId)) {}
BannerView::~BannerView() = default;

// The banner counts as not loaded until the answer, so one on screen disappears meanwhile. With a
// latency of 0.5, a request at 10 seconds is due at 10.5. The view must be owned by a shared_ptr:
// otherwise weak_from_this is empty and the answer is dropped.
void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    loaded_ = false;
    Record(AdKind::Banner, unitId_, request);
    N().pending.push_back({AdKind::Banner, weak_from_this(), {}, Now() + N().settings.latencySeconds});
    N().banner = weak_from_this();  // a new banner takes the old one's place on screen
}

// Loads nothing: a banner not yet loaded appears once its answer comes. It also takes the screen
// back from another banner.
void BannerView::Show() {
    visible_ = true;
    if (!destroyed_) N().banner = weak_from_this();
}
void BannerView::Hide() { visible_ = false; }
// Final for this view: LoadAd refuses from now on, and an answer still pending is skipped. The
// object itself lives on until its owners let go.
void BannerView::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

// Rounded down to whole pixels: 50 dp at 240 dots per inch is 75.
float BannerView::GetWidthInPixels() const { return std::floor(kWidthDp * Density() / 160.0f); }
float BannerView::GetHeightInPixels() const { return std::floor(kHeightDp * Density() / 160.0f); }
void BannerView::SetPosition(int x, int y) { position_ = {x, y}; }

// --- Interstitial

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}
InterstitialAd::~InterstitialAd() = default;

// Asking again gives up an advert already loaded, and Show refuses until the new answer arrives.
void InterstitialAd::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    loaded_ = false;
    Record(AdKind::Interstitial, unitId_, request);
    N().pending.push_back({AdKind::Interstitial, {}, weak_from_this(), Now() + N().settings.latencySeconds});
}

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        Log::Warning("local ad network: an interstitial that has not loaded cannot show");
        return;
    }
    if (!N().showing.empty()) {
        Log::Warning("local ad network: an advert is already on screen");
        return;
    }
    // Set before showing, as PressClose and the install button find the advert through it. Being
    // weak, it leaves the game to keep the object alive if it wants the later events.
    N().interstitial = weak_from_this();
    LocalAdDriver::Get().ShowFull("interstitial");
    OnAdOpening.Raise();
}

void InterstitialAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

// --- Rewarded video

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd* video = new RewardBasedVideoAd;  // one for the whole process
    return *video;
}

// Unlike the views, the video waits in its own flag and time, so asking twice before the answer
// gives one answer, timed from the second request.
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) {
    loaded_ = false;
    unitId_ = unitId;
    Record(AdKind::Reward, unitId, request);
    N().rewardPending = true;
    N().rewardDue = Now() + N().settings.latencySeconds;
}

// `loaded_` stays set while the video plays; PressClose clears it. Until then a second Show is
// turned away by the check that the screen is free.
void RewardBasedVideoAd::Show() {
    if (!loaded_) {
        Log::Warning("local ad network: a video that has not loaded cannot show");
        return;
    }
    if (!N().showing.empty()) {
        Log::Warning("local ad network: an advert is already on screen");
        return;
    }
    LocalAdDriver::Get().ShowFull("reward");
    OnAdOpening.Raise();
}

}  // namespace mirello
