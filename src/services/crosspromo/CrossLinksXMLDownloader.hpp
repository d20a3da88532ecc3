#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

// Fetches the cross-links feed: the promoted apps, or a failure for the no-connection notice.
class CrossLinksXMLDownloader : public FeedDownloader {
public:
    // The document of the latest download to arrive; none before.
    std::shared_ptr<const XmlDocument> DownloadedCrossLinksXml;
    Event<const XmlDocument&> OnCrossLinksXMLDownloaded;
    Event<> OnCrossLinksXmlDownloadFailed;
    void DownloadCrossLinksXml();
    static std::string GenerateCrossPromotionXMLDownloadURl();

private:
    Routine Download();
};

}  // namespace mirello::Crosspromo
