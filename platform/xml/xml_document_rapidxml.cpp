// The document reader over rapidxml, for builds without pugixml (the Windows
// cross build). It reads as the pugixml reader does: what rapidxml leaves
// out (encoding detection, attribute escapes and white space, and a bound on
// nesting, since rapidxml descends recursively) is in document_text.h.

#include <rapidxml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "xml/document_text.h"
#include "xml/xml_document.h"

// Deeper documents are refused rather than risk the parser's stack.
#if !defined(VRKXML_MAX_DEPTH)
#define VRKXML_MAX_DEPTH 1000
#endif

namespace nimbo::internal {

namespace {

constexpr std::size_t kMaxElementDepth = VRKXML_MAX_DEPTH;

using Node = rapidxml::xml_node<char>;

// The first element among `node` and the siblings after it.
Node* NextElement(Node* node) {
  while (node != nullptr && node->type() != rapidxml::node_element) node = node->next_sibling();
  return node;
}

Node* NodeOf(XmlElement element) {
  return static_cast<Node*>(const_cast<void*>(element.node));
}

}  // namespace

// rapidxml keeps pointers into the text it parsed, so both live together.
class XmlDocument {
 public:
  std::string text;  // UTF-8, rewritten in place by the parser
  rapidxml::xml_document<char> tree;
};

namespace {

// Decodes every attribute value of the tree once, walking without recursion.
void DecodeAttributes(Node* top) {
  std::vector<Node*> pending{top};
  while (!pending.empty()) {
    Node* element = pending.back();
    pending.pop_back();
    for (auto* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
      DecodeAttributeValue(attribute->value());
    }
    for (Node* child = NextElement(element->first_node()); child != nullptr;
         child = NextElement(child->next_sibling())) {
      pending.push_back(child);
    }
  }
}

}  // namespace

std::shared_ptr<const XmlDocument> ParseXmlDocument(const void* bytes, std::size_t length,
                                                    bool detect) {
  auto document = std::make_shared<XmlDocument>();
  document->text =
      DocumentToUtf8(std::string_view(static_cast<const char*>(bytes), length), detect);
  if (ElementNestingDepth(document->text, kMaxElementDepth) > kMaxElementDepth) return nullptr;
  // The text ends at its first zero byte for rapidxml, so a zero byte inside
  // leaves the document unclosed. Entities are left to DecodeAttributes,
  // which keeps unknown ones as they stand; a document type declaration is
  // skipped and never expanded.
  constexpr int kFlags =
      rapidxml::parse_no_entity_translation | rapidxml::parse_validate_closing_tags;
  try {
    document->tree.parse<kFlags>(document->text.data());
  } catch (const rapidxml::parse_error&) {
    return nullptr;
  }
  Node* top = NextElement(document->tree.first_node());
  if (top == nullptr) return nullptr;
  DecodeAttributes(top);
  return document;
}

XmlElement TopElement(const XmlDocument& document) {
  return XmlElement{NextElement(document.tree.first_node())};
}

XmlElement FirstSubElement(XmlElement element) {
  return XmlElement{NextElement(NodeOf(element)->first_node())};
}

XmlElement NextSiblingElement(XmlElement element) {
  return XmlElement{NextElement(NodeOf(element)->next_sibling())};
}

const char* ElementName(XmlElement element) {
  return NodeOf(element)->name();
}

const char* ElementAttribute(XmlElement element, const char* name) {
  const auto* attribute = NodeOf(element)->first_attribute(name);
  return attribute != nullptr ? attribute->value() : nullptr;
}

}  // namespace nimbo::internal
