/*
 * Chooses which of the publisher's games to offer and brings their pictures to the widgets. Awake
 * registers the built-in catalogue as the configuration's default and waits for the fetch; a
 * widget that asks earlier puts the built-in one in force meanwhile. Either way Use filters the
 * list, sets the featured game apart and shuffles the rest, from which GetGame hands out. When the
 * fetch completes, LoadMoregame swaps the catalogue if it differs and has the early widgets ask
 * again. Pictures come from atlas sprites, the cache or a download, and the featured game also
 * goes to the local ad network.
 */
#include "services/moregames/MoregameManager.hpp"

#include <mutex>
#include <utility>

#include "base/StoredKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/PublisherGames.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "platform/storage/Settings.hpp"
#include "services/ads/API.hpp"
#include "services/moregames/MoreGameFullManager.hpp"
#include "services/moregames/MoregameCatalogue.hpp"
#include "services/moregames/MoregameItemUi.hpp"

namespace mirello {

namespace {
constexpr const char* kAppPage = "/store/apps/details?id=";

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A picture named by a link as a sprite of the atlas; empty for an address to download.
MoregamePicture SpriteOf(const std::string& link) {
    MoregamePicture p;
    if (StartsWith(link, kSpriteLinkPrefix)) p.sprite = link.substr(std::char_traits<char>::length(kSpriteLinkPrefix));
    return p;
}

// A downloaded picture as a 24-bit one: what was transparent shows its colour. Run on the web
// worker as the picture is decoded.
void Opaque(std::vector<Color32>& pixels) {
    for (Color32& c : pixels) c.a = 255;
}
}  // namespace

// The default's text, read on the configuration's worker, which never touches the component.
struct MoregameManager::DefaultText {
    std::mutex mutex;
    std::string text;
};

// The default is stored and the fetched text looked up under this same key, so both sides must go
// on using this function.
std::string MoregameManager::GetKey() {
    const std::string key = "moregameInfor";
    if (API::IsAndroid()) return key + "_android";
    if (API::IsIOS()) return key + "_ios";
    return key;
}

void MoregameManager::SetBuiltIn(MoregameInfors android, MoregameInfors ios) {
    AndroidMoregameInfors = std::move(android);
    IosMoregameInfors = std::move(ios);
    // Before Awake there is no shared text yet: the catalogues are only kept, and Awake calls this
    // again to write it.
    if (!default_) return;
    std::lock_guard lock(default_->mutex);
    default_->text = (API::IsIOS() ? IosMoregameInfors : AndroidMoregameInfors).ToJson().dump();
}

void MoregameManager::Awake() {
    // Done before the check for a second manager, which is harmless to the first: it already holds
    // its own openFirstTime, and that value stays for the whole run even though the stored flag is
    // now 1.
    if (Settings::GetInt(keys::kFirstOpen, 0) == 0) {
        Settings::SetInt(keys::kFirstOpen, 1);
        openFirstTime = true;
    } else {
        openFirstTime = false;
    }
    // A second manager leaves before it subscribes to anything, so a fetch is handled once.
    if (MoregameManager* other = Instance.get(); other && other != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    // Seeded from the run's seed without drawing from it, so a replayed run hands out the same.
    random_.Seed(Random::CurrentSeed() ^ 0x6d6f726567616d65ull);
    // Shared with the listener below, which captures this pointer and not the manager, so the text
    // stays alive for a worker still in the callback. The mutex covers SetBuiltIn replacing the
    // text at that moment.
    default_ = std::make_shared<DefaultText>();
    // The arguments are taken by value, so the members are copied before they are moved back into
    // themselves.
    SetBuiltIn(AndroidMoregameInfors, IosMoregameInfors);
    // OnSetDefault is raised on the configuration's worker: subscribe before the facade starts.
    UntilDestroyed(API::OnSetDefault.Listen([d = default_](std::map<std::string, std::string>& defaults) {
        std::lock_guard lock(d->mutex);
        defaults[GetKey()] = d->text;
    }));
    UntilDestroyed(API::OnFetchCompleted.Listen([this] { LoadMoregame(); }));
    DontDestroyOnLoad(gameObject());
}

void MoregameManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the reference to
    // the real manager.
    if (Instance.get() == this) Instance.reset();
}

// Writes the same entry as the listener in Awake, for a caller that has the map at hand. Awake
// must have run, since default_ is used without a check.
void MoregameManager::InitDefaultMoregame(std::map<std::string, std::string>& defaults) const {
    std::lock_guard lock(default_->mutex);
    defaults[GetKey()] = default_->text;
}

void MoregameManager::LoadMoregame() {
    API* api = API::Existing();
    const std::string text = CorrectString(RemoteConfig::Shared().GetString(GetKey()));
    if (api) api->ApiDebug("Moregame " + GetKey() + ":\n" + text);
    // Stays empty when the text cannot be read, and the steps below then run with a catalogue of
    // no games.
    MoregameInfors parsed;
    if (auto read = MoregameInfors::Parse(text))
        parsed = std::move(*read);
    else
        Log::Warning("more games under " + GetKey() + " unusable (" + read.error() + "); no games offered");
    // The built-in catalogue shown meanwhile stays, hand-outs and all, when the fetch brought the same.
    const bool same = interim_ && parsed.ToJson() == moregameInfors.ToJson();
    // The comparison uses the whole catalogue as received, not the filtered lists, so games
    // already handed out or installed do not make equal catalogues look different.
    if (!same) Use(std::move(parsed));
    // This and IsMoregameLoaded must be set before any Replace below: it calls GetGame, which
    // would otherwise list the widget as an early one again.
    interim_ = false;
    installedAsked_.clear();
    IsMoregameLoaded = true;
    // Held as references because a widget may have gone with its scene before the fetch answered.
    std::vector<Ref<MoregameItemUi>> holders = std::move(interimHolders_);
    interimHolders_.clear();
    if (!same)
        for (const Ref<MoregameItemUi>& ref : holders)
            if (MoregameItemUi* item = ref.get(); item && item->gameObject()->activeInHierarchy()) item->Replace();
    // Told now so that the advert need not wait for the full-screen picture; the download's
    // callback tells it again with the picture.
    TellAdNetwork();
    LoadMoregameFull();
}

// Puts a catalogue in force and starts the hand-outs afresh: what was used before is forgotten and
// the featured game is chosen anew.
void MoregameManager::Use(MoregameInfors catalogue) {
    API* api = API::Existing();
    moregameInfors = std::move(catalogue);
    // The answers found for the built-in catalogue serve the fetched one a few seconds later.
    _moregameCanUse =
        moregames::NotInstalled(moregameInfors.Moregames, GetPackage, [this, api](const std::string& package) {
            if (auto known = installedAsked_.find(package); known != installedAsked_.end()) return known->second;
            const bool installed = api ? api->IsAppInstalled(package) : OsBridge::IsAppInstalled(package);
            if (interim_) installedAsked_[package] = installed;
            return installed;
        });
    _moregameUsed.clear();
    featureItem.reset();
    // The index counts within the filtered list, so an installed game cannot be featured. The game
    // is copied out before it is erased, and erased so that the random hand-out does not offer it
    // as well.
    if (std::optional<size_t> at = moregames::FeatureIndex(_moregameCanUse)) {
        featureItem = _moregameCanUse[*at];
        _moregameCanUse.erase(_moregameCanUse.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    moregames::ShuffleNeverInPlace(_moregameCanUse, random_);
}

void MoregameManager::UseBuiltInMeanwhile() {
    // Does its work at most once before the fetch: later calls find interim_ set, and after the
    // fetch IsMoregameLoaded stops them.
    if (IsMoregameLoaded || interim_) return;
    interim_ = true;
    Use(API::IsIOS() ? IosMoregameInfors : AndroidMoregameInfors);
}

void MoregameManager::LoadMoregameFull() {
    // A newly loaded catalogue may show its full-screen view once more.
    FullMoregameShowed = false;
    if (!featureItem || featureItem->FullLink.empty()) return;
    // An atlas sprite is ready at once; only an address needs the request below.
    if (MoregamePicture sprite = SpriteOf(featureItem->FullLink)) {
        featureImage = sprite;
        return;
    }
    fullRequest_ = WebClient::Shared().GetTexture(
        featureItem->FullLink,
        [this](const WebResponse& response, std::shared_ptr<const RuntimeTexture> texture) {
            if (!response.ok() || !texture) {
                Log::Warning("more games: the full-screen picture did not come (" + response.error + ")");
                return;
            }
            featureImage = MoregamePicture{std::move(texture), {}};
            if (API* api = API::Existing(); api && api->IsEnableDebug) Log::Debug("Moregame full loaded");
            TellAdNetwork();
        },
        fullLimits, Opaque);
}

void MoregameManager::GetGame(MoregameItemUi& item) {
    // A widget shown before the configuration answers gets a built-in game rather than a blank.
    UseBuiltInMeanwhile();
    // Listed even if no game is found below, so a widget left blank by the built-in catalogue gets
    // another chance with the fetched one.
    if (interim_) interimHolders_.emplace_back(&item);
    // The featured game is copied, not used up, so several feature widgets can show it. Without
    // one, a feature widget draws from the common list like the others.
    if (item.IsFeature && featureItem) {
        item.Infor = *featureItem;
    } else if (std::optional<MoregameInfor> game = moregames::HandOut(_moregameCanUse, _moregameUsed, random_)) {
        item.Infor = std::move(*game);
    } else {
        item.Infor.reset();
    }
    item.ShowGame();
    if (!item.Infor || item.Infor->IconLink.empty()) return;
    // Set before Apply, because ApplyPicture clears it; in the other order the widget would stay
    // marked as loading and its Load would return early.
    item.IsLoading = true;
    const std::string package = GetPackage(item.Infor->GameLink);
    // Pictures are kept by package, so a game handed out again needs no second download.
    if (auto found = MoregameLoaded.find(package); found != MoregameLoaded.end()) {
        Apply(item, found->second);
        return;
    }
    if (MoregamePicture sprite = SpriteOf(item.Infor->IconLink)) {
        MoregameLoaded.emplace(package, sprite);
        Apply(item, sprite);
        return;
    }
    RequestIcon(item);
}

void MoregameManager::RequestIcon(MoregameItemUi& item) {
    // The widget lives in the scene, the manager across scenes: the answer finds it by reference.
    Ref<MoregameItemUi> target(&item);
    const std::string package = GetPackage(item.Infor->GameLink);
    // Finished requests are dropped here, before a new one is added, which keeps the list from
    // growing over a long run.
    std::erase_if(iconRequests_, [](const WebHandle& h) { return !h.pending(); });
    iconRequests_.push_back(WebClient::Shared().GetTexture(
        item.Infor->IconLink,
        [this, target, package](const WebResponse& response, std::shared_ptr<const RuntimeTexture> texture) {
            MoregameItemUi* item = target.get();
            if (!response.ok() || !texture) {
                Log::Warning("more games: an icon did not come (" + response.error + ")");
                // Cleared so that the widget can ask again the next time it is enabled.
                if (item) item->IsLoading = false;
                return;
            }
            // If two widgets asked for the same package before either answer came, emplace keeps
            // the first picture and both show that one. The picture is kept even when the widget
            // has gone.
            auto [at, added] = MoregameLoaded.emplace(package, MoregamePicture{std::move(texture), {}});
            if (item) Apply(*item, at->second);
        },
        iconLimits, Opaque));
}

void MoregameManager::TellAdNetwork() const {
    if (!featureItem) {
        LocalAdNetwork::SetFeatured(std::nullopt);
        return;
    }
    FeaturedAdvert advert;
    advert.game.name = featureItem->GameName;
    advert.game.package = GetPackage(featureItem->GameLink);
    // Empty when the icon is an address to download; the publisher's entry for the same package
    // then supplies one below. A full-screen sprite, if there is one, takes precedence over both.
    advert.game.icon = SpriteOf(featureItem->IconLink).sprite;
    for (const PublisherGame& g : PublisherGames::All())
        if (g.package == advert.game.package) {
            advert.game.tagline = g.tagline;
            advert.game.background = g.background;
            if (advert.game.icon.empty()) advert.game.icon = g.icon;
        }
    if (!featureImage.sprite.empty()) advert.game.icon = featureImage.sprite;
    advert.picture = featureImage.texture;
    LocalAdNetwork::SetFeatured(std::move(advert));
}

size_t MoregameManager::pendingDownloads() const {
    size_t n = fullRequest_.pending() ? 1 : 0;
    // Each pending handle adds 1. The list's size would not do, as finished handles stay in it
    // until the next icon request.
    for (const WebHandle& h : iconRequests_) n += h.pending();
    return n;
}

void MoregameManager::Apply(MoregameItemUi& item, const MoregamePicture& picture) { item.ApplyPicture(picture); }

std::string MoregameManager::StoreAddress(const std::string& gameLink) {
    // Stripping first makes both forms of link equal: "com.a.b" and the full app-page address
    // ending in "com.a.b" open the same page. On other platforms the link is used as given.
    if (API::IsAndroid()) return API::StoreHost() + kAppPage + UrlEncode(GetPackage(gameLink));
    return gameLink;
}

void MoregameManager::OnClick(const MoregameInfor& game) {
    // Back from the store, the game shows no interstitial, as after the facade's own store links.
    API::IsShowingAdsReturn = true;
    const std::string address = StoreAddress(game.GameLink);
    if (!OsBridge::OpenUrl(address)) Log::Warning("more games: the store link could not be opened: " + address);
}

void MoregameManager::OnClick(MoregameItemUi& item) {
    if (item.Infor) OnClick(*item.Infor);
}

void MoregameManager::OnClick(MoreGameFullManager& view) { OnClick(view.Infor); }

void MoregameManager::ShowMoregameFull(std::function<void()> callBack) {
    // Shown at most once per loaded catalogue, and not at all in the run that first opened the
    // game.
    if (FullMoregameShowed || openFirstTime) return;
    // With nothing to show, the caller's next step runs at once.
    if (!featureImage || !featureItem) {
        if (callBack) callBack();
        return;
    }
    if (!MoregameFullPrefab) {
        Log::Warning("more games: no full-screen view to show");
        if (callBack) callBack();
        return;
    }
    GameObject* view = MoregameFullPrefab.Instantiate();
    if (auto* full = view->GetComponentInChildren<MoreGameFullManager>(true)) {
        // The view needs its own copy of the game, because a tap on it comes back to OnClick,
        // which reads view.Infor.
        full->Infor = *featureItem;
        full->ShowMoregame(featureImage);
    }
    FullMoregameShowed = true;
}

std::string MoregameManager::GetPackage(const std::string& link) {
    if (API::IsIOS()) return link;
    const std::string prefix = API::StoreHost() + kAppPage;
    std::string out = link;
    // The search resumes at the cut, so a second prefix directly behind the first is removed too.
    // A bare package id contains none and comes back unchanged.
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) out.erase(at, prefix.size());
    return out;
}

void MoregameManager::LoadMoregameFromGoogleSheet(std::shared_ptr<MoregameInfors> moregameInfors, bool isAnroid) {
    // The parameter hides the member of the same name: the caller's object is emptied and later
    // filled, and the catalogue in force is untouched. The callback shares ownership, so the
    // object lives until the rows arrive.
    moregameInfors->Moregames.clear();
    const std::string& id = isAnroid ? AndroidSheetId : IOSSheetId;
    const std::string& grid = isAnroid ? AndroidGridId : IOSGridId;
    API::GetTable(id, grid, [moregameInfors](std::vector<std::vector<std::string>> rows) {
        *moregameInfors = MoregameInfors::FromSheetRows(rows);
    });
}

void MoregameManager::ResetToInitial() {
    // Resets only the static state; the component itself is not destroyed here.
    Instance.reset();
    IsMoregameLoaded = false;
}

Json MoregameManager::Dump() {
    MoregameManager* m = Instance.get();
    return {{"Instance", m ? Json(m->gameObject()->slot()) : Json()}, {"IsMoregameLoaded", IsMoregameLoaded}};
}

// Games appear by name only, in list order, and the picture only as whether there is one.
Json MoregameManager::DumpCatalogue() {
    MoregameManager* m = Instance.get();
    if (!m) return nullptr;
    Json canUse = Json::array(), used = Json::array();
    for (const auto& g : m->_moregameCanUse) canUse.push_back(g.GameName);
    for (const auto& g : m->_moregameUsed) used.push_back(g.GameName);
    return {{"canUse", canUse},
            {"used", used},
            {"featureItem", m->featureItem ? Json(m->featureItem->GameName) : Json()},
            {"featureImage", static_cast<bool>(m->featureImage)},
            {"FullMoregameShowed", m->FullMoregameShowed}};
}

}  // namespace mirello
