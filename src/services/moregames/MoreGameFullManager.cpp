#include "services/moregames/MoreGameFullManager.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/ui/Image.hpp"
#include "services/moregames/MoregameManager.hpp"

namespace mirello {

void MoreGameFullManager::ShowMoregame(const MoregamePicture& picture) {
    Analytics::LogEvent("MorgameAPI", "FullShow", Infor.GameName);
    Img->texture = picture.texture;
    Img->sprite = picture.sprite;
}

void MoreGameFullManager::ButtonDownloadClick() {
    Analytics::LogEvent("MorgameAPI", "FullClick", Infor.GameName);
    if (MoregameManager* m = MoregameManager::Instance.get()) m->OnClick(*this);
}

void MoreGameFullManager::ButtonCloseClick() { Destroy(gameObject()); }

std::string UpdateGames::Address() const { return "market://details?id=" + UrlEncode(androidPackage); }

void UpdateGames::OnPressMoreGameButton() {
    // The desktop has no store app for a market link (the bridge opens web addresses only): its
    // web page of the same game stands in.
    const std::string address = MoregameManager::StoreAddress(androidPackage);
    if (!OsBridge::OpenUrl(address)) Log::Warning("more games: the store link could not be opened: " + address);
}

}  // namespace mirello
