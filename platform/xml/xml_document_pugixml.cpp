// The document reader over pugixml.

#include <memory>
#include <new>

#include <pugixml.hpp>

#include "xml/xml_document.h"

namespace nimbo::internal {

class XmlDocument {
 public:
  pugi::xml_document tree;
};

namespace {

pugi::xml_node NodeOf(XmlElement element) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(element.node)));
}

XmlElement ElementOf(pugi::xml_node node) {
  return XmlElement{node.internal_object()};
}

// The first element among `node` and the siblings after it.
pugi::xml_node NextElement(pugi::xml_node node) {
  while (node && node.type() != pugi::node_element) node = node.next_sibling();
  return node;
}

}  // namespace

std::shared_ptr<const XmlDocument> ParseXmlDocument(const void* bytes, std::size_t length,
                                                    bool detect) {
  auto document = std::make_shared<XmlDocument>();
  const pugi::xml_encoding encoding = detect ? pugi::encoding_auto : pugi::encoding_utf8;
  // parse_default expands the five predefined entities and character
  // references only; a document type declaration is skipped, its entities
  // never expanded.
  const pugi::xml_parse_result result =
      document->tree.load_buffer(bytes, length, pugi::parse_default, encoding);
  // Running out of memory is no verdict on the content: it fails as such,
  // so that a caller does not take a good file for a malformed one.
  if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
  // A partly parsed tree is dropped: malformed content has no elements.
  if (!result || !document->tree.document_element()) return nullptr;
  return document;
}

XmlElement TopElement(const XmlDocument& document) {
  return ElementOf(document.tree.document_element());
}

XmlElement FirstSubElement(XmlElement element) {
  return ElementOf(NextElement(NodeOf(element).first_child()));
}

XmlElement NextSiblingElement(XmlElement element) {
  return ElementOf(NextElement(NodeOf(element).next_sibling()));
}

const char* ElementName(XmlElement element) {
  return NodeOf(element).name();
}

const char* ElementAttribute(XmlElement element, const char* name) {
  const pugi::xml_attribute attribute = NodeOf(element).attribute(name);
  return attribute ? attribute.value() : nullptr;
}

}  // namespace nimbo::internal
