#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/FeedRequest.hpp"

namespace mirello::Crosspromo {

// Fetches the banner feed. A feed that cannot be read raises nothing: the banner stays empty.
class BannerXMLDownloader : public FeedDownloader {
public:
    // The document of the latest download to arrive; none before.
    std::shared_ptr<const XmlDocument> DownloadedBannerXml;
    Event<const XmlDocument&> OnBannerXMLDownloaded;
    void DownloadBannerXml();
    static std::string GenerateBannerXMLDownloadURl();

private:
    Routine Download();
};

}  // namespace mirello::Crosspromo
