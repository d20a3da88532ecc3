#pragma once
#include <vector>

#include "services/crosspromo/Banner.hpp"
#include "services/crosspromo/CrossLink.hpp"
#include "services/crosspromo/PushCampaign.hpp"

namespace mirello {
class XmlDocument;
}

namespace mirello::Crosspromo {

// Turns the feeds into records. A feed is an XML declaration followed by the root, whose child
// elements are the entries; a document whose second top-level node is not the root has none. An
// entry that lacks one of its feed's fields, or whose ShowCount is no 32-bit decimal, is skipped
// with a warning, and the entries after it still count.
class XMLParser {
public:
    // The last entry wins; with none, every field is empty.
    static Banner ParseBannerXML(const XmlDocument& document);
    static std::vector<CrossLink> ParseCrossLinksXML(const XmlDocument& document);
    static std::vector<PushCampaign> ParsePushCampaignXML(const XmlDocument& document);
};

}  // namespace mirello::Crosspromo
