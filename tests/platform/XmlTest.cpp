/*
 * Checks how XmlDocument turns text into a tree and how XmlElement reads it back. Parse yields
 * either a document or an error text, so a test looks at the result before it asks for Root and
 * walks on through Child, Children and Parent. An element that does not exist is an ordinary value
 * that tests false, which lets lookups be chained without a check at each step. The inputs are
 * built in the tests; only the entity test puts a file on disk.
 */
#include "platform/xml/Xml.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mirello {
namespace {

namespace fs = std::filesystem;

TEST(Xml, WalksElementsAttributesAndText) {
    // The shape of a language table and of a promotion feed side by side.
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <!-- comments are not elements -->
  <language name="Russian">
    <string name="Play">Играть</string>
    <string name="Quote">Say &quot;go&quot; &amp; &#x263A;</string>
    <string name="Wrapped">line <b>bold</b> and <![CDATA[<raw> & more]]> tail</string>
  </language>
  <apps count="2">
    <app id="a1" url="http://127.0.0.1/a?x=1&amp;y=2"/>
    <app id="a2"/>
  </apps>
</root>)";
    auto doc = XmlDocument::Parse(text);
    ASSERT_TRUE(doc) << doc.error();
    XmlElement root = doc->Root();
    EXPECT_EQ(root.name(), "root");
    // The root's parent is the same kind of empty element that a failed lookup gives.
    EXPECT_FALSE(root.Parent());

    // Without a name, Children returns every child element; the comment and the white space
    // between the tags are left out.
    auto children = root.Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), "language");
    EXPECT_EQ(children[1].name(), "apps");

    XmlElement language = root.Child("language");
    EXPECT_EQ(language.Attribute("name"), "Russian");
    EXPECT_EQ(language.Parent().name(), "root");
    auto strings = language.Children("string");
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].AttributeOr("name", ""), "Play");
    EXPECT_EQ(strings[0].InnerText(), "Играть");
    // Named entities and the numeric reference are both decoded, &#x263A; to the single character
    // U+263A.
    EXPECT_EQ(strings[1].InnerText(), "Say \"go\" & \u263A");
    // Text is joined in document order through nested elements and CDATA. Inside CDATA <raw> is
    // plain text, so it survives while the <b> tags vanish.
    EXPECT_EQ(strings[2].InnerText(), "line bold and <raw> & more tail");

    XmlElement apps = root.Child("apps");
    EXPECT_EQ(apps.Attribute("count"), "2");
    auto list = apps.Children("app");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Attribute("url"), "http://127.0.0.1/a?x=1&y=2");
    // Attributes come in the order they are written.
    auto attributes = list[0].Attributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].first, "id");
    EXPECT_EQ(attributes[1].first, "url");
    // Attribute tells a missing attribute from an empty one by returning nullopt; AttributeOr puts
    // the fallback in its place.
    EXPECT_EQ(list[1].Attribute("url"), std::nullopt);
    EXPECT_EQ(list[1].AttributeOr("url", "none"), "none");
    EXPECT_EQ(list[1].InnerText(), "");
}

TEST(Xml, MissingPartsReadAsNothingAndChain) {
    auto doc = XmlDocument::Parse("<feed><item/></feed>");
    ASSERT_TRUE(doc);
    // Neither step exists: the first Child gives an empty element, and the second is asked of
    // that.
    XmlElement none = doc->Root().Child("banner").Child("image");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.name(), "");
    EXPECT_EQ(none.Attribute("src"), std::nullopt);
    EXPECT_EQ(none.AttributeOr("src", "fallback"), "fallback");
    EXPECT_EQ(none.InnerText(), "");
    EXPECT_TRUE(none.Children().empty());
    EXPECT_TRUE(doc->Root().Children("banner").empty());
}

TEST(Xml, TextThatIsNotADocumentIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;  // expected in the error text
    } cases[] = {
        {"empty", "", "line 1"},
        {"only a comment", "<!-- nothing -->", "line 1"},
        {"unclosed", "<a><b></a>", "line 1"},
        {"truncated download", "<feed>\n  <item id=\"1\">\n    <title>half", "line 3"},
        {"two roots", "<a/><b/>", "more than one root"},
        {"not xml", "{\"json\": true}", "line 1"},
    };
    for (auto& c : cases) {
        const auto doc = XmlDocument::Parse(c.text);
        EXPECT_FALSE(doc) << c.what;
        EXPECT_FALSE(doc.error().empty()) << c.what;
        EXPECT_NE(doc.error().find(c.where), std::string::npos) << c.what << ": " << doc.error();
    }
}

TEST(Xml, EntitiesNeverReachOutside) {
    // A feed that declares entities naming a local file: the file is never read.
    fs::path secret = fs::path(::testing::TempDir()) / "mirello_xml_secret.txt";
    {
        // The inner block closes the stream, so the content is on disk before Parse could look for
        // it.
        std::ofstream out(secret);
        out << "SECRET-CONTENT";
    }
    // `leak` names the file and is used in an attribute as well as in text, since the two may be
    // handled by different paths; `big` is declared with its value in the document itself.
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE feed [\n  <!ENTITY leak SYSTEM \"file://" +
                             secret.string() +
                             "\">\n  <!ENTITY big \"xxxxxxxxxx\">\n]>\n<feed title=\"&leak;\">&leak;&big;&big;</feed>";
    auto doc = XmlDocument::Parse(text);
    // Removed before the first ASSERT, so a failing test leaves no file behind.
    fs::remove(secret);
    // Such a document is accepted, not refused; the references just bring in no content.
    ASSERT_TRUE(doc);
    const std::string inner = doc->Root().InnerText();
    EXPECT_EQ(inner.find("SECRET"), std::string::npos);
    // Entities whose value stands in the document are left unexpanded too, not only those that
    // name a file.
    EXPECT_EQ(inner.find("xxxxxxxxxx"), std::string::npos);
    EXPECT_EQ(std::string(doc->Root().AttributeOr("title", "")).find("SECRET"), std::string::npos);
}

TEST(Xml, DeepNestingIsWalkedWithoutRecursion) {
    // A walk that called itself once per level, at 100 bytes of stack each, would need about 20 MB
    // here, more than a thread usually has. The text itself stays small: 3 + 4 characters per
    // level, some 1.4 million in all.
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "<d>";
    text += "bottom";
    for (int i = 0; i < kDepth; ++i) text += "</d>";
    auto doc = XmlDocument::Parse(text);
    ASSERT_TRUE(doc);
    // The text lies at the innermost level, so reading it from the root passes through all 200000
    // elements.
    EXPECT_EQ(doc->Root().InnerText(), "bottom");
}

}  // namespace
}  // namespace mirello
