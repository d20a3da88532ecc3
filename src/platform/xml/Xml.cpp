/*
 * Parses XML with pugixml and hands out its elements as light views. Parse loads the text, turns a
 * failure into a message with line and column, and accepts exactly one root; lookups then start
 * from Root or TopLevelElement. An XmlElement holds just pugixml's node pointer, which is wrapped
 * again for each call, so the names and values it returns point into the document's memory and end
 * with it. A null pointer gives empty results, so a chain of lookups needs one test at its end.
 */
#include "platform/xml/Xml.hpp"

#include <pugixml.hpp>

#include <algorithm>

namespace mirello {
namespace {
pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }
}  // namespace

std::string_view XmlElement::name() const { return node_ ? Node(node_).name() : std::string_view(); }

// An attribute that is present but empty gives an empty text, not nullopt; if a name is repeated,
// the first one counts.
std::optional<std::string_view> XmlElement::Attribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    for (pugi::xml_attribute a : Node(node_).attributes())
        if (name == a.name()) return std::string_view(a.value());
    return std::nullopt;
}

// The fallback replaces a missing attribute, not an empty one.
std::string_view XmlElement::AttributeOr(std::string_view name, std::string_view fallback) const {
    return Attribute(name).value_or(fallback);
}

std::vector<std::pair<std::string_view, std::string_view>> XmlElement::Attributes() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    if (node_)
        for (pugi::xml_attribute a : Node(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::string XmlElement::InnerText() const {
    std::string out;
    if (!node_) return out;
    const pugi::xml_node top = Node(node_);
    // Walked without recursion, so a deeply nested hostile feed cannot exhaust the stack.
    pugi::xml_node n = top.first_child();
    // Goes down to the first child where there is one, otherwise climbs until a node has a next
    // sibling. For <p>a<b>c</b>d</p> it meets "a", then "c" inside b, climbs back to b and moves
    // on to "d": "acd".
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != top && !n.next_sibling()) n = n.parent();
        // Stopping at the starting element keeps the walk out of that element's own siblings.
        if (!n || n == top) break;
        n = n.next_sibling();
    }
    return out;
}

// The type is tested as well as the name, because a processing instruction has a name too and
// <?item?> must not answer for item.
XmlElement XmlElement::Child(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c : Node(node_).children())
        if (c.type() == pugi::node_element && name == c.name()) return XmlElement(c.internal_object());
    return {};
}

std::vector<XmlElement> XmlElement::Children() const {
    std::vector<XmlElement> out;
    if (node_)
        for (pugi::xml_node c : Node(node_).children())
            if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
    return out;
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (node_)
        for (pugi::xml_node c : Node(node_).children())
            if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlElement(c.internal_object()));
    return out;
}

XmlElement XmlElement::Parent() const {
    if (!node_) return {};
    pugi::xml_node p = Node(node_).parent();
    // The root's parent in pugixml is the document node, which is no element, so it comes back
    // empty.
    return p.type() == pugi::node_element ? XmlElement(p.internal_object()) : XmlElement();
}

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
// Defaulted here, where xml_document is a complete type, as the unique_ptr needs. A move passes on
// the pointer and leaves the nodes in place, so existing views stay valid.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

Result<XmlDocument> XmlDocument::Parse(std::string_view text) {
    XmlDocument doc;
    // The default set (escapes, CDATA, end-of-line normalisation) and the top-level nodes that are
    // not elements, so that their places count; a document type's entities are still never read.
    const unsigned options =
        pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
    // load_buffer works on its own copy, so the caller's text may go away after Parse.
    const pugi::xml_parse_result result = doc.document_->load_buffer(text.data(), text.size(), options);
    if (!result) {
        const auto at = static_cast<size_t>(std::clamp<ptrdiff_t>(result.offset, 0, text.size()));
        const std::string_view before = text.substr(0, at);
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t lineStart = before.rfind('\n');
        const size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        return Fail("XML line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                    result.description());
    }
    // pugixml takes fragments; a document has exactly one root.
    int roots = 0;
    for (pugi::xml_node c : doc.document_->children()) roots += c.type() == pugi::node_element;
    if (roots != 1) return Fail(roots ? "XML has more than one root element" : "XML has no root element");
    return doc;
}

XmlElement XmlDocument::Root() const { return XmlElement(document_->document_element().internal_object()); }

XmlElement XmlDocument::TopLevelElement(size_t index) const {
    size_t at = 0;
    // The index advances for each node, element or not: in <?xml version="1.0"?><!--c--><r/> the
    // root is at 2, while 0 and 1 give an empty element.
    for (pugi::xml_node c : document_->children())
        if (at++ == index) return c.type() == pugi::node_element ? XmlElement(c.internal_object()) : XmlElement();
    return {};
}

}  // namespace mirello
