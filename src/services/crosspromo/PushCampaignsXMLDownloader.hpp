#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

// Fetches the push-campaign feed. A feed that cannot be read raises nothing: no message shows.
class PushCampaignsXMLDownloader : public FeedDownloader {
public:
    // The document of the latest download to arrive; none before.
    std::shared_ptr<const XmlDocument> DownloadedPushCampaignsXml;
    Event<const XmlDocument&> OnPushCampaignsXMLDownloaded;
    void DownloadPushCampaignsXml();
    static std::string GeneratePushCampaignXMLDownloadURl();

private:
    Routine Download();
};

}  // namespace mirello::Crosspromo
