// The XML parser library over pugixml. A parser owns the document while it
// is current; tag handles share it, so that an owned handle keeps the
// document (and the texts handed out from it) alive on its own.

#include "nimbo/vrk_xml.h"

#include <memory>
#include <new>
#include <pugixml.hpp>
#include <vector>

struct VrkXmlTag {
  VrkXmlTag(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node node, bool owned)
      : document(std::move(doc)), element(node), owned_by_caller(owned) {}

  // The element sub-elements, collected on first use.
  const std::vector<pugi::xml_node>& Children() {
    if (!children_loaded) {
      for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) children.push_back(child);
      }
      borrowed.resize(children.size());
      children_loaded = true;
    }
    return children;
  }

  std::shared_ptr<const pugi::xml_document> document;
  pugi::xml_node element;
  bool owned_by_caller;
  bool children_loaded = false;
  std::vector<pugi::xml_node> children;
  std::vector<std::unique_ptr<VrkXmlTag>> borrowed;  // index-aligned with children
};

struct VrkXmlParser {
  std::shared_ptr<const pugi::xml_document> document;  // null: no document
  std::unique_ptr<VrkXmlTag> borrowed_top;
};

HVRKXMLPARSER vrkCreateXMLParser() { return new (std::nothrow) VrkXmlParser(); }

int vrkParserXMLBuffer(HVRKXMLPARSER parser, const void* bytes, std::uint32_t length, int flags) {
  if (parser == nullptr) return 0;
  parser->borrowed_top.reset();
  parser->document.reset();
  if (bytes == nullptr || length == 0) return 0;
  auto document = std::make_shared<pugi::xml_document>();
  const pugi::xml_encoding encoding = flags == VRK_XML_UTF8 ? pugi::encoding_utf8 : pugi::encoding_auto;
  // parse_default expands the five predefined entities and character
  // references only; a document type declaration is skipped, its entities
  // never expanded.
  const pugi::xml_parse_result result =
      document->load_buffer(bytes, length, pugi::parse_default, encoding);
  // A partly parsed tree is dropped: malformed content has no elements.
  if (!result || !document->document_element()) return 0;
  parser->document = std::move(document);
  return 1;
}

HVRKXMLTAG vrkGetParserXML(HVRKXMLPARSER parser, int flags) {
  if (parser == nullptr || parser->document == nullptr) return nullptr;
  const pugi::xml_node top = parser->document->document_element();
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
  return tag->element.name();
}

const char* vrkGetXMLTagAttr(HVRKXMLTAG tag, const char* name) {
  if (tag == nullptr || name == nullptr) return nullptr;
  const pugi::xml_attribute attribute = tag->element.attribute(name);
  return attribute ? attribute.value() : nullptr;
}

void vrkDeleteXMLTag(HVRKXMLTAG tag) {
  // Borrowed handles belong to their parser or parent tag.
  if (tag != nullptr && tag->owned_by_caller) delete tag;
}

void vrkDeleteXMLParser(HVRKXMLPARSER parser) { delete parser; }
