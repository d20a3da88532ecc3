/*
 * Feeds small XML texts to the crosspromo parser and checks the banners, links and push campaigns
 * it returns, then how promotion texts are wrapped for display. Helper functions build the
 * entries, and each text goes through Parsed before a parser function reads it. Most tests are
 * tables of cases that vary one thing at a time: the nodes around the entries, a missing or
 * malformed field, the form of a number. Skipped entries are checked through the captured log as
 * well as through the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.hpp"
#include "platform/xml/Xml.hpp"
#include "services/crosspromo/PanelParts.hpp"
#include "services/crosspromo/XMLParser.hpp"

namespace mirello {
namespace {
using namespace Crosspromo;

XmlDocument Parsed(const std::string& text) {
    // Text that does not parse is reported with its source and replaced by a document with an
    // empty root, so the caller gets something valid to read and the test goes on to its own
    // checks.
    auto doc = XmlDocument::Parse(text);
    EXPECT_TRUE(doc) << doc.error() << "\n" << text;
    return doc ? std::move(*doc) : std::move(*XmlDocument::Parse("<?xml version=\"1.0\"?><x/>"));
}

// Put in front of the feeds because entries are looked for under the second top-level node. Its
// line break does not count as a node.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The same name goes into all three fields, so a result mixed from two entries would show.
std::string BannerEntry(const std::string& n) {
    return "<B><ButtonURL>https://store.example.org/" + n + "</ButtonURL><ImageURL>https://img.example.org/" + n +
           ".png</ImageURL><BundleName>org.example." + n + "</BundleName></B>";
}

TEST(CrosspromoFeed, TheLastBannerWinsAndNoneLeavesItEmpty) {
    Banner third = XMLParser::ParseBannerXML(Parsed(kDeclaration + "<Banners>" + BannerEntry("one") +
                                                    BannerEntry("two") + BannerEntry("three") + "</Banners>"));
    EXPECT_EQ(third.BundleName, "org.example.three");
    EXPECT_EQ(third.ButtonURL, "https://store.example.org/three");
    EXPECT_EQ(third.ImageURL, "https://img.example.org/three.png");

    // A feed with no entries gives a banner with empty fields, not an error.
    Banner none = XMLParser::ParseBannerXML(Parsed(kDeclaration + "<Banners/>"));
    EXPECT_TRUE(none.BundleName.empty() && none.ButtonURL.empty() && none.ImageURL.empty());
}

// The entries are the children of the second top-level node: the declaration has to come first.
TEST(CrosspromoFeed, EntriesAreUnderTheSecondTopLevelNode) {
    const std::string entries =
        "<Links><A><AppName>Pebble</AppName><BundleName>b</BundleName><ButtonText>t</ButtonText>"
        "<ButtonURL>u</ButtonURL><ImageURL>i</ImageURL><PromoText>p</PromoText></A></Links>";
    struct Case {
        const char* what;
        std::string text;
        // With a comment between declaration and root the comment is the second node and has no
        // children, so nothing is found. With a comment first and no declaration the root itself
        // is second, and its entry counts.
        size_t entries;
    } cases[] = {
        {"declaration then root", kDeclaration + entries, 1},
        {"no declaration: the root is the first node", entries, 0},
        {"a comment between declaration and root", kDeclaration + "<!-- feed -->" + entries, 0},
        {"a comment before the root, no declaration", "<!-- feed -->" + entries, 1},
        {"empty root", kDeclaration + "<Links></Links>", 0},
    };
    for (const Case& c : cases) {
        auto links = XMLParser::ParseCrossLinksXML(Parsed(c.text));
        EXPECT_EQ(links.size(), c.entries) << c.what;
    }
    auto links = XMLParser::ParseCrossLinksXML(Parsed(kDeclaration + entries));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].AppName, "Pebble");
    EXPECT_EQ(links[0].BundleName, "b");
    EXPECT_EQ(links[0].ButtonText, "t");
    EXPECT_EQ(links[0].ButtonURL, "u");
    EXPECT_EQ(links[0].ImageURL, "i");
    EXPECT_EQ(links[0].PromoText, "p");
}

// Skip names one field to leave out altogether, which is not the same as passing an empty count:
// that keeps the ShowCount element with no text. By default nothing is left out, as no field has
// an empty name.
std::string CampaignEntry(const std::string& id, const std::string& count, const std::string& skip = "") {
    std::string e = "<C>";
    auto field = [&](const std::string& name, const std::string& value) {
        if (name != skip) e += "<" + name + ">" + value + "</" + name + ">";
    };
    field("Id", id);
    field("AppName", "App " + id);
    field("ButtonText", "Go");
    field("ButtonURL", "https://store.example.org/" + id);
    field("ImageURL", "https://img.example.org/" + id + ".png");
    field("PromoText", "Promo " + id);
    field("ShowCount", count);
    return e + "</C>";
}

// A broken entry is skipped with a warning; the good ones around it still count, in feed order.
TEST(CrosspromoFeed, BrokenPushEntriesAreSkippedAndLogged) {
    struct Case {
        const char* what;
        std::string entry;
        // Part of the expected message. A missing field is named in it, while a ShowCount that is
        // there but cannot be read is called not a number. 2147483648 is one more than a signed
        // 32-bit number can hold.
        std::string warning;
    } cases[] = {
        {"no Id", CampaignEntry("x", "1", "Id"), "has no Id"},
        {"no ShowCount", CampaignEntry("x", "1", "ShowCount"), "has no ShowCount"},
        {"no PromoText", CampaignEntry("x", "1", "PromoText"), "has no PromoText"},
        {"a word as ShowCount", CampaignEntry("x", "three"), "not a number"},
        {"an empty ShowCount", CampaignEntry("x", ""), "not a number"},
        {"a fraction", CampaignEntry("x", "1.5"), "not a number"},
        {"past 32 bits", CampaignEntry("x", "2147483648"), "not a number"},
        {"digits then a word", CampaignEntry("x", "2 times"), "not a number"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a warning from an earlier one cannot satisfy the checks
        // below.
        LogCapture log;
        auto campaigns = XMLParser::ParsePushCampaignXML(
            Parsed(kDeclaration + "<P>" + CampaignEntry("first", "1") + c.entry + CampaignEntry("last", "2") + "</P>"));
        // The broken entry stands between two good ones, so stopping at it would lose the last
        // one. The log counts entries from 1, which makes it entry 2.
        ASSERT_EQ(campaigns.size(), 2u) << c.what;
        EXPECT_EQ(campaigns[0].PushCampaignId, "first") << c.what;
        EXPECT_EQ(campaigns[1].PushCampaignId, "last") << c.what;
        EXPECT_EQ(campaigns[1].ShowCount, 2) << c.what;
        EXPECT_TRUE(log.Contains("entry 2")) << c.what;
        EXPECT_TRUE(log.Contains(c.warning)) << c.what;
    }
}

TEST(CrosspromoFeed, ShowCountReadsAsA32BitDecimal) {
    struct Case {
        const char* text;
        // Blanks around the number, a sign and leading zeros are accepted, up to the largest
        // signed 32-bit value. Zero and negative counts are passed on as they are, not rejected
        // here.
        int32_t count;
    } cases[] = {{"0", 0}, {"1", 1}, {" 7\n", 7}, {"+3", 3}, {"-1", -1}, {"2147483647", 2147483647}, {"007", 7}};
    for (const Case& c : cases) {
        auto campaigns =
            XMLParser::ParsePushCampaignXML(Parsed(kDeclaration + "<P>" + CampaignEntry("a", c.text) + "</P>"));
        ASSERT_EQ(campaigns.size(), 1u) << c.text;
        EXPECT_EQ(campaigns[0].ShowCount, c.count) << c.text;
        EXPECT_EQ(campaigns[0].AppName, "App a");
        EXPECT_EQ(campaigns[0].ButtonURL, "https://store.example.org/a");
        EXPECT_EQ(campaigns[0].ImageURL, "https://img.example.org/a.png");
        EXPECT_EQ(campaigns[0].PromoText, "Promo a");
        EXPECT_EQ(campaigns[0].ButtonText, "Go");
    }
}

// A field is the text of the entry's first child of that name, whatever the element names around.
TEST(CrosspromoFeed, FieldsAreTheFirstChildOfTheirName) {
    // Neither the root nor the entry has a telling name, and BundleName appears twice. The CDATA
    // section lets the link hold a bare ampersand.
    auto banner = XMLParser::ParseBannerXML(
        Parsed(kDeclaration + "<r><anything><BundleName>first</BundleName><BundleName>second</BundleName>"
                              "<ButtonURL><![CDATA[https://s.example.org/?a=1&b=2]]></ButtonURL>"
                              "<ImageURL> https://i.example.org/x.png </ImageURL></anything></r>"));
    EXPECT_EQ(banner.BundleName, "first");
    EXPECT_EQ(banner.ButtonURL, "https://s.example.org/?a=1&b=2");
    // The blanks around the link are kept: text fields are not trimmed, although ShowCount allows
    // blanks around its number.
    EXPECT_EQ(banner.ImageURL, " https://i.example.org/x.png ");
}

// Labels break only at '\n', so a feed's long text is wrapped at spaces before it is shown.
TEST(CrosspromoFeed, PromotionTextsWrapAtSpaces) {
    struct Case {
        const char* text;
        // The most characters a line may have. A word longer than this is not cut but gets a line
        // to itself, as with the 21 letters at 10 columns.
        size_t columns;
        const char* shown;
    } cases[] = {
        {"Race the evening tide along an endless beach.", 20, "Race the evening\ntide along an\nendless beach."},
        {"short", 20, "short"},
        {"", 20, ""},
        {"averyveryverylongword fits", 10, "averyveryverylongword\nfits"},
        {"kept\nbreak here", 40, "kept\nbreak here"},
        {"Ночная рыбалка при свете фонаря", 14, "Ночная рыбалка\nпри свете\nфонаря"},
    };
    // At 20 columns "Race the evening" takes 16, and adding "tide" would make 21, so the line
    // breaks there. The Russian case shows that characters are counted, not bytes: its first line
    // has 14 characters but 27 bytes in UTF-8 and still fits 14 columns.
    for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.columns), c.shown) << c.text;
}

}  // namespace
}  // namespace mirello
