/*
 * Reads the banner, cross-link and push-campaign feeds into plain records. The three parsers share
 * one path: Entries lists the feed's elements, Fields pulls the named texts out of each, and the
 * parser moves them into a record by position. Push campaigns take one more step, in which Decimal
 * turns the ShowCount text into a number. A bad entry is logged and passed over, so it does not
 * cost the rest of the feed.
 */
#include "services/crosspromo/XMLParser.hpp"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/xml/Xml.hpp"

namespace mirello::Crosspromo {
namespace {
// The entries of a feed: the children of the second top-level node (the first is the declaration).
std::vector<XmlElement> Entries(const XmlDocument& document) { return document.TopLevelElement(1).Children(); }

// The inner text of each named child, in order; none (logged) when one is missing.
std::optional<std::vector<std::string>> Fields(const XmlElement& entry, std::initializer_list<std::string_view> names,
                                               std::string_view feed, size_t index) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (std::string_view name : names) {
        XmlElement child = entry.Child(name);
        // The first missing name ends the entry, so it logs one warning however many are missing.
        // The text itself is not checked: an empty one is passed on.
        if (!child) {
            // Entries are counted from 1 in the log, so index 0 reads as entry 1.
            Log::Warning(std::string(feed) + " feed: entry " + std::to_string(index + 1) + " has no " +
                         std::string(name) + ", skipped");
            return std::nullopt;
        }
        out.push_back(child.InnerText());
    }
    // The texts stand in the order of `names`, which the callers' indexes rely on.
    return out;
}

std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view kBlank = " \t\r\n";
    const size_t first = s.find_first_not_of(kBlank);
    // Text that is empty or all blanks has no first character to keep; returning here keeps npos
    // out of the sum below.
    if (first == std::string_view::npos) return {};
    // For " 12\n" the first kept character is at 1 and the last at 2, so the length is 2 - 1 + 1 =
    // 2.
    return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

// A decimal 32-bit integer, blanks around it allowed.
std::optional<int32_t> Decimal(std::string_view text) {
    text = Trimmed(text);
    // from_chars takes a minus sign but no plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: " +12 " gives 12, while "12a" stops at the letter and gives
    // none. 2147483648 is one too large for 32 bits and gives none as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

Banner XMLParser::ParseBannerXML(const XmlDocument& document) {
    Banner banner;
    const auto entries = Entries(document);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto f = Fields(entries[i], {"ButtonURL", "ImageURL", "BundleName"}, "banner", i);
        if (!f) continue;
        // Each complete entry replaces the one before it; an incomplete last entry leaves the
        // earlier banner in place.
        banner = Banner{std::move((*f)[0]), std::move((*f)[1]), std::move((*f)[2])};
    }
    return banner;
}

std::vector<CrossLink> XMLParser::ParseCrossLinksXML(const XmlDocument& document) {
    std::vector<CrossLink> links;
    const auto entries = Entries(document);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto f = Fields(entries[i], {"AppName", "BundleName", "ButtonText", "ButtonURL", "ImageURL", "PromoText"},
                        "cross-links", i);
        if (!f) continue;
        auto& v = *f;
        // The indexes follow the list of names above, not the record's fields: PromoText is the
        // sixth name, so v[5], yet it is set third.
        links.push_back(CrossLink{.AppName = std::move(v[0]),
                                  .BundleName = std::move(v[1]),
                                  .PromoText = std::move(v[5]),
                                  .ButtonText = std::move(v[2]),
                                  .ButtonURL = std::move(v[3]),
                                  .ImageURL = std::move(v[4])});
    }
    return links;
}

std::vector<PushCampaign> XMLParser::ParsePushCampaignXML(const XmlDocument& document) {
    std::vector<PushCampaign> campaigns;
    const auto entries = Entries(document);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto f = Fields(entries[i], {"Id", "AppName", "ButtonText", "ButtonURL", "ImageURL", "PromoText", "ShowCount"},
                        "push campaign", i);
        if (!f) continue;
        auto& v = *f;
        // Zero and negative counts are numbers and stay in the list; the limit is applied later,
        // by isPassibleToShow.
        const auto count = Decimal(v[6]);
        if (!count) {
            Log::Warning("push campaign feed: entry " + std::to_string(i + 1) + " has ShowCount \"" +
                         Printable(v[6], 40) + "\", not a number, skipped");
            continue;
        }
        // A new field needs its name in the list above and its index here; putting the name in the
        // middle shifts the indexes after it, including the v[6] read for the count.
        campaigns.push_back(PushCampaign{.PushCampaignId = std::move(v[0]),
                                         .AppName = std::move(v[1]),
                                         .PromoText = std::move(v[5]),
                                         .ButtonText = std::move(v[2]),
                                         .ButtonURL = std::move(v[3]),
                                         .ImageURL = std::move(v[4]),
                                         .ShowCount = *count});
    }
    return campaigns;
}

}  // namespace mirello::Crosspromo
