/*
 * Downloads the banner feed in a routine, keeps the parsed document and announces it to
 * subscribers; a failed fetch leaves the earlier document in place.
 */
#include "services/crosspromo/BannerXMLDownloader.hpp"

#include <optional>

#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

std::string BannerXMLDownloader::GenerateBannerXMLDownloadURl() { return FeedURL("BannerXMLOut.php"); }

void BannerXMLDownloader::DownloadBannerXml() { StartRoutine(Download()); }

Routine BannerXMLDownloader::Download() {
    std::optional<XmlDocument> document;
    co_await FetchFeed(GenerateBannerXMLDownloadURl(), "banner", &document);
    if (!document) co_return;
    auto shared = std::make_shared<const XmlDocument>(std::move(*document));
    // Stored before the event, so a handler that reads the field finds the same document. The
    // local pointer keeps it alive even if a handler replaces the field.
    DownloadedBannerXml = shared;
    OnBannerXMLDownloaded.Raise(*shared);
}

}  // namespace mirello::Crosspromo
