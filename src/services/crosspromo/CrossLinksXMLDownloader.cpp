/*
 * Starts a routine that fetches the cross-links feed and ends each completed download with exactly
 * one event, loaded or failed.
 */
#include "services/crosspromo/CrossLinksXMLDownloader.hpp"

#include <optional>

#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

std::string CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl() {
    return FeedURL("CrossPromotionXMLOut.php");
}

void CrossLinksXMLDownloader::DownloadCrossLinksXml() { StartRoutine(Download()); }

Routine CrossLinksXMLDownloader::Download() {
    std::optional<XmlDocument> document;
    co_await FetchFeed(GenerateCrossPromotionXMLDownloadURl(), "cross-links", &document);
    if (!document) {
        OnCrossLinksXmlDownloadFailed.Raise();
        co_return;
    }
    // The local pointer keeps the document alive while handlers run, even if the field is
    // replaced; the field is set first so handlers can read it.
    auto shared = std::make_shared<const XmlDocument>(std::move(*document));
    DownloadedCrossLinksXml = shared;
    OnCrossLinksXMLDownloaded.Raise(*shared);
}

}  // namespace mirello::Crosspromo
