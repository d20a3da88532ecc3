/*
 * Loads the campaign feed at start and fills the push panel from the first campaign allowed to
 * show. Start subscribes before it asks for the download, so the document cannot arrive unheard.
 * Loaded then parses it, picks a campaign and marks the launch as used, which makes a later Start
 * do nothing.
 */
#include "services/crosspromo/PushCampaigns.hpp"

#include "platform/core/GameObject.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/crosspromo/PushCampaignsXMLDownloader.hpp"
#include "services/crosspromo/PushPanel.hpp"
#include "services/crosspromo/XMLParser.hpp"

namespace mirello::Crosspromo {

void PushCampaigns::Start() {
    if (!Main::enabled || Main::ShowedInThisLaunch) return;
    auto* downloader = pushCampaignsXMLDownloader.get();
    if (!downloader) return;
    loaded_ = downloader->OnPushCampaignsXMLDownloaded.Listen([this](const XmlDocument& d) { Loaded(d); });
    downloader->DownloadPushCampaignsXml();
}

void PushCampaigns::Loaded(const XmlDocument& document) {
    CurrentPushCampaigns = XMLParser::ParsePushCampaignXML(document);
    for (const PushCampaign& campaign : CurrentPushCampaigns) {
        // The question itself counts a showing when the answer is yes, so the loop must stop at
        // the first yes.
        if (!campaign.isPassibleToShow()) continue;
        if (GameObject* panel = pushPanel.get()) panel->SetActive(true);
        Main::ShowedInThisLaunch = true;
        if (PushPanel* script = pushPanelScript.get()) {
            script->SetAppName(campaign.AppName);
            script->SetButtonText(campaign.ButtonText);
            script->SetButtonURL(campaign.ButtonURL);
            script->SetPushCampaignId(campaign.PushCampaignId);
            script->SetAppPromoText(campaign.PromoText);
            script->SetAppIcon(campaign.ImageURL);
        }
        break;
    }
    // One document is enough, whether or not a campaign was shown; later downloads are not heard.
    loaded_.Reset();
}

// The downloader outlives the campaigns, and their memory waits for the frame's end.
void PushCampaigns::OnDestroy() { loaded_.Reset(); }

}  // namespace mirello::Crosspromo
