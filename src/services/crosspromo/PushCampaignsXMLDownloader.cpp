/*
 * Fetches the campaign feed in a coroutine, stores the document and then passes it to the event's
 * subscribers. After a failed fetch the previously stored document stays.
 */
#include "services/crosspromo/PushCampaignsXMLDownloader.hpp"

#include <optional>

#include "platform/core/Log.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

std::string PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl() {
    std::string url = FeedURL("PushCampaignXMLOut.php");
    Log::Debug("Создан URL для загрузки XML данных \"Пуш кампаний\": " + url);
    return url;
}

void PushCampaignsXMLDownloader::DownloadPushCampaignsXml() { StartRoutine(Download()); }

Routine PushCampaignsXMLDownloader::Download() {
    std::optional<XmlDocument> document;
    co_await FetchFeed(GeneratePushCampaignXMLDownloadURl(), "push campaign", &document);
    if (!document) co_return;
    // The local pointer keeps this document alive through Raise, even if a handler replaces the
    // field.
    auto shared = std::make_shared<const XmlDocument>(std::move(*document));
    DownloadedPushCampaignsXml = shared;
    OnPushCampaignsXMLDownloaded.Raise(*shared);
}

}  // namespace mirello::Crosspromo
