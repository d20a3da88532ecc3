#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.hpp"

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace mirello {

// One element of an XmlDocument, as a view: it must not outlive its document. An empty element
// stands for "no such element" and answers every question with nothing, so lookups chain.
class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string_view name() const;

    // The attribute's value, entities resolved; none when the element has no such attribute.
    std::optional<std::string_view> Attribute(std::string_view name) const;
    std::string_view AttributeOr(std::string_view name, std::string_view fallback) const;
    // Every attribute in document order.
    std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;

    // All text inside the element and its descendants, in document order (CDATA included).
    std::string InnerText() const;

    // The first child element of that name; empty when there is none.
    XmlElement Child(std::string_view name) const;
    // Child elements in document order: all of them, or those of one name.
    std::vector<XmlElement> Children() const;
    std::vector<XmlElement> Children(std::string_view name) const;
    // Empty for the root.
    XmlElement Parent() const;

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

// A parsed XML text (language tables, promotion feeds). Only the five predefined entities and
// character references are expanded; a document type declaration is skipped, so an entity that
// names a file or an address is never read.
class XmlDocument {
public:
    // The place and cause as the reason there is none, when the text is not well-formed XML or
    // does not have exactly one root element.
    static Result<XmlDocument> Parse(std::string_view text);

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    XmlElement Root() const;
    // The element standing at that place among the document's top-level nodes, where the XML
    // declaration, comments, processing instructions and a document type count as nodes too; empty
    // when that node is no element or there is none.
    XmlElement TopLevelElement(size_t index) const;

private:
    XmlDocument();
    std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace mirello
