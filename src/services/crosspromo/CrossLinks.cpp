/*
 * Drives the app list panel through one opening. OnEnable shows the loading notice, attaches
 * handlers to the two downloaders and starts both downloads. The feeds answer independently: the
 * links feed becomes rows copied from a template, while the banner feed fills the banner panel.
 * Closing deactivates the object, and OnDisable then empties the tables for the next opening.
 */
#include "services/crosspromo/CrossLinks.hpp"

#include "platform/core/GameObject.hpp"
#include "services/crosspromo/BannerPanel.hpp"
#include "services/crosspromo/BannerXMLDownloader.hpp"
#include "services/crosspromo/CrossLinksAppPanel.hpp"
#include "services/crosspromo/CrossLinksXMLDownloader.hpp"
#include "services/crosspromo/HorizontalLayoutHack.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/crosspromo/PanelParts.hpp"
#include "services/crosspromo/XMLParser.hpp"

namespace mirello::Crosspromo {
namespace {
void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    for (Transform* child : parent->transform().children()) Destroy(child->gameObject());
}
}  // namespace

void CrossLinks::OnEnable() {
    Show(LoadingAnimation, true);
    // Clears the notice a failed earlier opening may have left.
    Show(NoConnection, false);
    // A handler still attached from an earlier opening is not attached twice.
    if (auto* links = crossLinksXMLDownloader.get()) {
        if (!loaded_.active())
            loaded_ = links->OnCrossLinksXMLDownloaded.Listen([this](const XmlDocument& d) { CrossLinksLoaded(d); });
        if (!failed_.active()) failed_ = links->OnCrossLinksXmlDownloadFailed.Listen([this] { CrossLinksFailed(); });
    }
    auto* banner = bannerXMLDownloader.get();
    if (banner && !bannerLoaded_.active())
        bannerLoaded_ = banner->OnBannerXMLDownloaded.Listen([this](const XmlDocument& d) { BannerLoaded(d); });
    // Both requests start after the handlers are attached, so an answer cannot come before there
    // is a listener.
    if (auto* links = crossLinksXMLDownloader.get()) links->DownloadCrossLinksXml();
    if (banner) banner->DownloadBannerXml();
}

void CrossLinks::CrossLinksLoaded(const XmlDocument& document) {
    Show(LoadingAnimation, false);
    // Replaces the list of the previous opening as a whole; the rows below are made from it in
    // feed order.
    CurrentCrossLinks = XMLParser::ParseCrossLinksXML(document);
    if (AppPanel && AppsContainer)
        for (const CrossLink& link : CurrentCrossLinks) {
            GameObject* copy = AppPanel.Instantiate({}, 0, AppsContainer);
            auto* panel = copy->GetComponent<CrossLinksAppPanel>();
            // A copy without the panel component stays in the container with the template's own
            // texts.
            if (!panel) continue;
            panel->SetAppName(link.AppName);
            panel->SetBundleName(link.BundleName);
            panel->SetAppPromoText(link.PromoText);
            panel->SetButtonURL(link.ButtonURL);
            panel->SetAppIcon(link.ImageURL);
        }
    // Frees the slot so that the next opening attaches again. After a failure it stays attached,
    // and the next opening reuses it.
    loaded_.Reset();
    // Runs after the loop because it moves finished rows. With A, B, C, D in the common table, A
    // goes first, and index 1 of the remaining B, C, D is then C.
    if (gameObject()->name == "CrossLinksHorizontal")
        if (auto* hack = gameObject()->GetComponentInChildren<HorizontalLayoutHack>(true))
            hack->MoveTwoAppsToSideTable();
}

void CrossLinks::BannerLoaded(const XmlDocument& document) {
    bannerLoaded_.Reset();
    CurrentBanner = XMLParser::ParseBannerXML(document);
    bannerPanel->SetButtonURL(CurrentBanner.ButtonURL);
    bannerPanel->SetBundleName(CurrentBanner.BundleName);
    // The picture arrives later by a routine, so the link and package id set above already serve a
    // tap while it loads.
    bannerPanel->SetBannerImage(CurrentBanner.ImageURL);
}

void CrossLinks::CrossLinksFailed() {
    Show(LoadingAnimation, false);
    Show(NoConnection, true);
}

void CrossLinks::ClosePanel() { gameObject()->SetActive(false); }

void CrossLinks::pushTwitterButton() {
    gameObject()->SetActive(false);
    OpenStoreLink(Main::twitterLink);
}

void CrossLinks::pushFacebookButton() {
    gameObject()->SetActive(false);
    OpenStoreLink(Main::facebookLink);
}

void CrossLinks::OnDisable() {
    DestroyChildren(BannerApps);
    DestroyChildren(Apps);
}

// The downloaders outlive the panel, and its memory waits for the frame's end.
void CrossLinks::OnDestroy() {
    loaded_.Reset();
    failed_.Reset();
    bannerLoaded_.Reset();
}

}  // namespace mirello::Crosspromo
