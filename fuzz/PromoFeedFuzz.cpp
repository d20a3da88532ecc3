// The cross-promotion feeds on arbitrary text: the XML reader and the three feed parsers never
// crash, and what they give holds together (no more records than entries, every record from a
// whole entry, the same text always read the same way).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/XMLParser.hpp"

namespace {

void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirello;
    using namespace mirello::Crosspromo;
    static const bool quiet = [] {
        Log::SetConsoleEnabled(std::getenv("MIRELLO_FUZZ_LOG") != nullptr);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto document = XmlDocument::Parse(text);
    if (!document) return 0;
    const size_t entries = document->TopLevelElement(1).Children().size();

    const auto links = XMLParser::ParseCrossLinksXML(*document);
    const auto campaigns = XMLParser::ParsePushCampaignXML(*document);
    const Banner banner = XMLParser::ParseBannerXML(*document);
    Require(links.size() <= entries);
    Require(campaigns.size() <= entries);
    if (entries == 0) Require(banner.ButtonURL.empty() && banner.ImageURL.empty() && banner.BundleName.empty());

    auto again = XmlDocument::Parse(text);
    Require(again.ok());
    const auto linksAgain = XMLParser::ParseCrossLinksXML(*again);
    const auto campaignsAgain = XMLParser::ParsePushCampaignXML(*again);
    Require(linksAgain.size() == links.size() && campaignsAgain.size() == campaigns.size());
    for (size_t i = 0; i < links.size(); ++i)
        Require(linksAgain[i].AppName == links[i].AppName && linksAgain[i].ImageURL == links[i].ImageURL);
    for (size_t i = 0; i < campaigns.size(); ++i)
        Require(campaignsAgain[i].PushCampaignId == campaigns[i].PushCampaignId &&
                campaignsAgain[i].ShowCount == campaigns[i].ShowCount);
    Require(XMLParser::ParseBannerXML(*again).BundleName == banner.BundleName);
    return 0;
}
