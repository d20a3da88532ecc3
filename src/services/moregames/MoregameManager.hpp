#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Template.hpp"
#include "platform/net/WebClient.hpp"
#include "services/moregames/MoregameInfor.hpp"

namespace mirello {

class MoregameItemUi;
class MoreGameFullManager;

// A picture of a game: a download, or a sprite of the game's atlas.
struct MoregamePicture {
    std::shared_ptr<const RuntimeTexture> texture;
    std::string sprite;
    explicit operator bool() const { return texture || !sprite.empty(); }
};

// The catalogue of the publisher's other games. It comes through the remote configuration (the
// built-in catalogue is its default), keeps the games not installed here, picks a featured game and
// hands the others out to item widgets. One per run, on an object kept across scene loads.
class MoregameManager : public Component {
public:
    static inline Ref<MoregameManager> Instance;
    static inline bool IsMoregameLoaded = false;

    // Set on the object. The built-in catalogues go through SetBuiltIn, which also keeps the
    // default's text for the configuration's worker.
    MoregameInfors AndroidMoregameInfors;
    MoregameInfors IosMoregameInfors;  // carried, not read on this platform
    void SetBuiltIn(MoregameInfors android, MoregameInfors ios = {});
    std::string AndroidSheetId, IOSSheetId, AndroidGridId, IOSGridId = "0";
    Template MoregameFullPrefab;
    bool IsAddFeatureGameToRandomList = false;  // carried, not read
    // What a downloaded picture may cost before it is decoded.
    TextureLimits iconLimits{512u << 10, 512, 512};
    TextureLimits fullLimits{4u << 20, 2048, 2048};

    // The catalogue in force and what is left of it.
    MoregameInfors moregameInfors;
    std::vector<MoregameInfor> _moregameCanUse, _moregameUsed;
    std::map<std::string, MoregamePicture> MoregameLoaded;
    std::optional<MoregameInfor> featureItem;
    MoregamePicture featureImage;
    bool FullMoregameShowed = false;
    bool openFirstTime = false;

    void Awake() override;
    void OnDestroy() override;

    static std::string GetKey();
    void InitDefaultMoregame(std::map<std::string, std::string>& defaults) const;
    void LoadMoregame();
    void LoadMoregameFull();
    void GetGame(MoregameItemUi& item);
    void OnClick(const MoregameInfor& game);
    void OnClick(MoregameItemUi& item);
    void OnClick(MoreGameFullManager& view);
    void ShowMoregameFull(std::function<void()> callBack);
    // The package of a store link: the app-page address removed wherever it occurs.
    static std::string GetPackage(const std::string& link);
    // The store address that OnClick opens for a game.
    static std::string StoreAddress(const std::string& gameLink);

    // The published spreadsheet form of a catalogue (no caller in the game).
    void LoadMoregameFromGoogleSheet(std::shared_ptr<MoregameInfors> moregameInfors, bool isAnroid);

    // Downloads of pictures still on their way.
    size_t pendingDownloads() const;

    static void ResetToInitial();
    static Json Dump();
    // The manager's lists and featured game (null without a manager), for the state dump.
    static Json DumpCatalogue();

private:
    struct DefaultText;
    std::shared_ptr<DefaultText> default_;
    // The catalogue's own draws: it loads when the network answers, so drawing from the engine's
    // generator would make a seeded run depend on the network's timing.
    RandomGenerator random_;
    WebHandle fullRequest_;
    // Until the configuration's catalogue loads, the built-in one is in force.
    bool interim_ = false;
    // The widgets given a built-in game, to be given a fetched one.
    std::vector<Ref<MoregameItemUi>> interimHolders_;
    std::map<std::string, bool> installedAsked_;
    void Use(MoregameInfors catalogue);
    void UseBuiltInMeanwhile();
    std::vector<WebHandle> iconRequests_;
    void Apply(MoregameItemUi& item, const MoregamePicture& picture);
    void RequestIcon(MoregameItemUi& item);
    // The local ad network's interstitials promote the featured game.
    void TellAdNetwork() const;
};

}  // namespace mirello
