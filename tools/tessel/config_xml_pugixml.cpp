// The linter's reader over pugixml, read as the platform's pugixml build
// reads: UTF-8, XML's own escapes only, a document type declaration skipped.

#include <new>

#include <pugixml.hpp>

#include "config_xml.h"

namespace tessel::cli {

namespace {

ConfigXmlElement ElementOf(pugi::xml_node node, std::size_t depth) {
  ConfigXmlElement element;
  element.name = node.name();
  const ptrdiff_t offset = node.offset_debug();
  // pugixml answers a negative offset when it knows no position; cast unchecked, that would become
  // a huge one.
  element.offset = offset < 0 ? 0 : static_cast<std::size_t>(offset);
  for (pugi::xml_attribute a : node.attributes()) {
    element.attributes.push_back(ConfigXmlAttribute{a.name(), a.value()});
  }
  // Depth 1 gives an element and its direct children, each with an empty child list.
  if (depth == 0) return element;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Text and other non-element nodes are siblings here too, so they are filtered out.
    if (child.type() == pugi::node_element) element.children.push_back(ElementOf(child, depth - 1));
  }
  return element;
}

}  // namespace

ConfigXml ReadConfigXml(std::string_view bytes, std::size_t depth) {
  pugi::xml_document document;
  // Naming UTF-8 stops pugixml from guessing the encoding and converting the text, which would
  // shift offsets away from the file's bytes.
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  // Tested before the general failure below, so that running out of memory isn't reported as a
  // malformed file.
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  ConfigXml xml;
  if (!parsed || !document.document_element()) {
    xml.error = ConfigXmlError{static_cast<std::size_t>(parsed.offset), parsed.description()};
    return xml;
  }
  for (pugi::xml_node top = document.document_element(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_element) xml.topElements.push_back(ElementOf(top, depth));
  }
  return xml;
}

}  // namespace tessel::cli
