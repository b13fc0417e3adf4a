// The linter's reader over rapidxml, read as the platform's rapidxml build
// reads: the same parse flags, the same bound on nesting and the same
// reading of attribute values (document_text.h).

#include <rapidxml.hpp>

#include "config_xml.h"
#include "xml/document_text.h"

#if !defined(VRKXML_MAX_DEPTH)
#define VRKXML_MAX_DEPTH 1000
#endif

namespace tessel::cli {

namespace {

using Node = rapidxml::xml_node<char>;

constexpr std::size_t kMaxElementDepth = VRKXML_MAX_DEPTH;

// Names and values point into the parsed text, and entities are left in
// place, so every offset in that text is the same in the file.
ConfigXmlElement ElementOf(const Node* node, const char* text, std::size_t depth) {
  ConfigXmlElement element;
  element.name.assign(node->name(), node->name_size());
  element.offset = static_cast<std::size_t>(node->name() - text);
  for (auto* a = node->first_attribute(); a != nullptr; a = a->next_attribute()) {
    std::string value(a->value(), a->value_size());
    nimbo::internal::DecodeAttributeValue(value.data());
    value.resize(std::char_traits<char>::length(value.c_str()));
    element.attributes.push_back(
        ConfigXmlAttribute{std::string(a->name(), a->name_size()), std::move(value)});
  }
  if (depth == 0) return element;
  for (const Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) {
      element.children.push_back(ElementOf(child, text, depth - 1));
    }
  }
  return element;
}

}  // namespace

ConfigXml ReadConfigXml(std::string_view bytes, std::size_t depth) {
  ConfigXml xml;
  // Checked first, as the library does: rapidxml descends recursively.
  if (nimbo::internal::ElementNestingDepth(bytes, kMaxElementDepth) > kMaxElementDepth) {
    xml.error = ConfigXmlError{
        0, "elements nested deeper than " + std::to_string(kMaxElementDepth) + " levels"};
    return xml;
  }
  // rapidxml parses a zero-ended text in place; it ends at the first zero
  // byte, which leaves the document unclosed there.
  std::string text(bytes);
  rapidxml::xml_document<char> document;
  constexpr int kFlags =
      rapidxml::parse_no_entity_translation | rapidxml::parse_validate_closing_tags;
  try {
    document.parse<kFlags>(text.data());
  } catch (const rapidxml::parse_error& e) {
    xml.error = ConfigXmlError{static_cast<std::size_t>(e.where<char>() - text.data()), e.what()};
    return xml;
  }
  for (const Node* top = document.first_node(); top != nullptr; top = top->next_sibling()) {
    if (top->type() == rapidxml::node_element) {
      xml.topElements.push_back(ElementOf(top, text.data(), depth));
    }
  }
  if (xml.topElements.empty()) xml.error = ConfigXmlError{0, "No document element found"};
  return xml;
}

}  // namespace tessel::cli
