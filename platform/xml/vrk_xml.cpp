// The XML parser library's handles over a parsed document (xml_document.h).
// A parser owns the document while it is current; tag handles share it, so
// that an owned handle keeps the document (and the texts handed out from
// it) alive on its own.

#include "nimbo/vrk_xml.h"

#include <memory>
#include <new>
#include <vector>

#include "xml/xml_document.h"

using nimbo::internal::XmlDocument;
using nimbo::internal::XmlElement;

// Borrowed handles, kept by the parser or the owned handle they were first
// taken under. Borrowed handles nest as deep as the document, so they are
// kept in one flat list rather than each by its parent: freeing them never
// recurses.
using BorrowedHandles = std::vector<std::unique_ptr<VrkXmlTag>>;

struct VrkXmlTag {
  // An owned handle keeps the borrowed handles below it itself; a borrowed
  // one puts them into `keeper`, the list its own handle is kept in.
  VrkXmlTag(std::shared_ptr<const XmlDocument> doc, XmlElement node, BorrowedHandles* keeper)
      : document(std::move(doc)),
        element(node),
        owned_by_caller(keeper == nullptr),
        kept_in(keeper != nullptr ? keeper : &below) {}
  VrkXmlTag(const VrkXmlTag&) = delete;
  VrkXmlTag& operator=(const VrkXmlTag&) = delete;

  // The element sub-elements, collected on first use.
  const std::vector<XmlElement>& Children() {
    if (!children_loaded) {
      children = nimbo::internal::SubElements(element);
      borrowed.resize(children.size());
      children_loaded = true;
    }
    return children;
  }

  std::shared_ptr<const XmlDocument> document;
  XmlElement element;
  bool owned_by_caller;
  bool children_loaded = false;
  std::vector<XmlElement> children;
  std::vector<VrkXmlTag*> borrowed;  // index-aligned with children; null until taken
  BorrowedHandles below;             // an owned handle's borrowed handles
  BorrowedHandles* kept_in;          // where borrowed handles taken from here go
};

struct VrkXmlParser {
  std::shared_ptr<const XmlDocument> document;  // null: no document
  BorrowedHandles handles;                      // the borrowed top and those below it
  VrkXmlTag* borrowed_top = nullptr;
};

HVRKXMLPARSER vrkCreateXMLParser() {
  return new (std::nothrow) VrkXmlParser();
}

int vrkParserXMLBuffer(HVRKXMLPARSER parser, const void* bytes, std::uint32_t length, int flags) {
  if (parser == nullptr) return 0;
  parser->borrowed_top = nullptr;
  parser->handles.clear();
  parser->document.reset();
  if (bytes == nullptr || length == 0) return 0;
  parser->document = nimbo::internal::ParseXmlDocument(bytes, length, flags != VRK_XML_UTF8);
  return parser->document != nullptr ? 1 : 0;
}

HVRKXMLTAG vrkGetParserXML(HVRKXMLPARSER parser, int flags) {
  if (parser == nullptr || parser->document == nullptr) return nullptr;
  const XmlElement top = nimbo::internal::TopElement(*parser->document);
  if (flags == VRK_XML_OWNED) return new VrkXmlTag(parser->document, top, nullptr);
  if (parser->borrowed_top == nullptr) {
    parser->handles.push_back(std::make_unique<VrkXmlTag>(parser->document, top, &parser->handles));
    parser->borrowed_top = parser->handles.back().get();
  }
  return parser->borrowed_top;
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
  if (flags == VRK_XML_OWNED) return new VrkXmlTag(tag->document, children[at], nullptr);
  VrkXmlTag*& handle = tag->borrowed[at];
  if (handle == nullptr) {
    tag->kept_in->push_back(std::make_unique<VrkXmlTag>(tag->document, children[at], tag->kept_in));
    handle = tag->kept_in->back().get();
  }
  return handle;
}

const char* vrkGetXMLTagName(HVRKXMLTAG tag) {
  if (tag == nullptr) return "";
  return nimbo::internal::ElementName(tag->element);
}

const char* vrkGetXMLTagAttr(HVRKXMLTAG tag, const char* name) {
  if (tag == nullptr || name == nullptr) return nullptr;
  return nimbo::internal::ElementAttribute(tag->element, name);
}

void vrkDeleteXMLTag(HVRKXMLTAG tag) {
  // Borrowed handles belong to their parser or parent tag.
  if (tag != nullptr && tag->owned_by_caller) delete tag;
}

void vrkDeleteXMLParser(HVRKXMLPARSER parser) {
  delete parser;
}
