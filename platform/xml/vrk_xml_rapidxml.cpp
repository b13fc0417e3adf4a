// The XML parser library over rapidxml, for builds without pugixml (the
// Windows cross build). It keeps the behaviour of the pugixml build: the
// steps rapidxml leaves out (encoding detection, attribute escapes and white
// space, a bound on nesting, since rapidxml descends recursively) are in
// document_text.h. A parser owns the document while it is current; tag
// handles share it, so that an owned handle keeps the document (and the
// texts handed out from it) alive on its own.

#include <memory>
#include <new>
#include <rapidxml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "nimbo/vrk_xml.h"
#include "xml/document_text.h"

namespace {

// Deeper documents are refused rather than risk the parser's stack.
#if !defined(VRKXML_MAX_DEPTH)
#define VRKXML_MAX_DEPTH 1000
#endif
constexpr std::size_t kMaxElementDepth = VRKXML_MAX_DEPTH;

// rapidxml keeps pointers into the text it parsed, so both live together.
struct Document {
  std::vector<char> text;  // zero-ended UTF-8, rewritten in place by the parser
  rapidxml::xml_document<char> tree;
};

using Element = rapidxml::xml_node<char>;

// The first element among `node` and the siblings after it.
Element* NextElement(Element* node) {
  while (node != nullptr && node->type() != rapidxml::node_element) node = node->next_sibling();
  return node;
}

// Decodes every attribute value of the tree once, walking without recursion.
void DecodeAttributes(Element* top) {
  std::vector<Element*> pending{top};
  while (!pending.empty()) {
    Element* element = pending.back();
    pending.pop_back();
    for (auto* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
      nimbo::internal::DecodeAttributeValue(attribute->value());
    }
    for (Element* child = NextElement(element->first_node()); child != nullptr;
         child = NextElement(child->next_sibling())) {
      pending.push_back(child);
    }
  }
}

// The parsed document, or null when `bytes` are not a well-formed document
// with a top element.
std::shared_ptr<Document> Parse(std::string_view bytes, bool detect) {
  auto document = std::make_shared<Document>();
  const std::string utf8 = nimbo::internal::DocumentToUtf8(bytes, detect);
  if (nimbo::internal::ElementNestingDepth(utf8, kMaxElementDepth) > kMaxElementDepth) {
    return nullptr;
  }
  document->text.assign(utf8.begin(), utf8.end());
  document->text.push_back('\0');  // a zero byte inside also ends the text: it is then unclosed
  // Entities are left to DecodeAttributes, which keeps unknown ones as they
  // stand; a document type declaration is skipped and never expanded.
  constexpr int kFlags = rapidxml::parse_no_entity_translation | rapidxml::parse_validate_closing_tags;
  try {
    document->tree.parse<kFlags>(document->text.data());
  } catch (const rapidxml::parse_error&) {
    return nullptr;
  }
  Element* top = NextElement(document->tree.first_node());
  if (top == nullptr) return nullptr;
  DecodeAttributes(top);
  return document;
}

}  // namespace

struct VrkXmlTag {
  VrkXmlTag(std::shared_ptr<const Document> doc, Element* node, bool owned)
      : document(std::move(doc)), element(node), owned_by_caller(owned) {}

  // The element sub-elements, collected on first use.
  const std::vector<Element*>& Children() {
    if (!children_loaded) {
      for (Element* child = NextElement(element->first_node()); child != nullptr;
           child = NextElement(child->next_sibling())) {
        children.push_back(child);
      }
      borrowed.resize(children.size());
      children_loaded = true;
    }
    return children;
  }

  std::shared_ptr<const Document> document;
  Element* element;
  bool owned_by_caller;
  bool children_loaded = false;
  std::vector<Element*> children;
  std::vector<std::unique_ptr<VrkXmlTag>> borrowed;  // index-aligned with children
};

struct VrkXmlParser {
  std::shared_ptr<const Document> document;  // null: no document
  std::unique_ptr<VrkXmlTag> borrowed_top;
};

HVRKXMLPARSER vrkCreateXMLParser() { return new (std::nothrow) VrkXmlParser(); }

int vrkParserXMLBuffer(HVRKXMLPARSER parser, const void* bytes, std::uint32_t length, int flags) {
  if (parser == nullptr) return 0;
  parser->borrowed_top.reset();
  parser->document.reset();
  if (bytes == nullptr || length == 0) return 0;
  parser->document =
      Parse(std::string_view(static_cast<const char*>(bytes), length), flags != VRK_XML_UTF8);
  return parser->document != nullptr ? 1 : 0;
}

HVRKXMLTAG vrkGetParserXML(HVRKXMLPARSER parser, int flags) {
  if (parser == nullptr || parser->document == nullptr) return nullptr;
  Element* top = NextElement(parser->document->tree.first_node());
  if (flags == VRK_XML_OWNED) return new VrkXmlTag(parser->document, top, true);
  if (parser->borrowed_top == nullptr) {
    parser->borrowed_top = std::make_unique<VrkXmlTag>(parser->document, top, false);
  }
  return parser->borrowed_top.get();
}

int vrkGetXMLTagSubTagCount(HVRKXMLTAG tag) {
  if (tag == nullptr) return 0;
  return static_cast<int>(tag->Children().size());
}

HVRKXMLTAG vrkGetXMLTagSubTag(HVRKXMLTAG tag, int index, int flags) {
  if (tag == nullptr || index < 0) return nullptr;
  const auto& children = tag->Children();
  const auto at = static_cast<std::size_t>(index);
  if (at >= children.size()) return nullptr;
  if (flags == VRK_XML_OWNED) return new VrkXmlTag(tag->document, children[at], true);
  auto& handle = tag->borrowed[at];
  if (handle == nullptr) handle = std::make_unique<VrkXmlTag>(tag->document, children[at], false);
  return handle.get();
}

const char* vrkGetXMLTagName(HVRKXMLTAG tag) {
  if (tag == nullptr) return "";
  return tag->element->name();
}

const char* vrkGetXMLTagAttr(HVRKXMLTAG tag, const char* name) {
  if (tag == nullptr || name == nullptr) return nullptr;
  const auto* attribute = tag->element->first_attribute(name);
  return attribute != nullptr ? attribute->value() : nullptr;
}

void vrkDeleteXMLTag(HVRKXMLTAG tag) {
  // Borrowed handles belong to their parser or parent tag.
  if (tag != nullptr && tag->owned_by_caller) delete tag;
}

void vrkDeleteXMLParser(HVRKXMLPARSER parser) { delete parser; }
