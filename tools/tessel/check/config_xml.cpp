#include "check/config_xml.h"

#include "xml/xml_document.h"

namespace tessel::cli {

namespace {

using nimbo::internal::XmlElement;

// Recurses only `depth` levels, which the caller bounds.
ConfigXmlElement ElementOf(XmlElement node, std::size_t depth) {
  ConfigXmlElement element;
  element.name = nimbo::internal::ElementName(node);
  element.offset = nimbo::internal::ElementOffset(node) + 1;  // past the '<'
  const std::uint32_t count = nimbo::internal::ElementAttributeCount(node);
  element.attributes.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const nimbo::internal::XmlAttribute a = nimbo::internal::ElementAttributeAt(node, i);
    element.attributes.push_back(ConfigXmlAttribute{a.name, a.value});
  }
  if (depth == 0) return element;
  for (XmlElement child = nimbo::internal::FirstSubElement(node); child.document != nullptr;
       child = nimbo::internal::NextSiblingElement(child)) {
    element.children.push_back(ElementOf(child, depth - 1));
  }
  return element;
}

}  // namespace

const std::string* ConfigXmlElement::Attribute(std::string_view name) const {
  for (const ConfigXmlAttribute& a : attributes) {
    if (a.name == name) return &a.value;
  }
  return nullptr;
}

ConfigXml ReadConfigXml(std::string_view bytes, std::size_t depth) {
  ConfigXml xml;
  nimbo::internal::XmlParseResult parsed =
      nimbo::internal::ParseXmlDocument(bytes.data(), bytes.size(), false);
  if (parsed.document == nullptr) {
    xml.error = ConfigXmlError{
        parsed.error.located ? std::optional<std::size_t>(parsed.error.offset) : std::nullopt,
        std::move(parsed.error.message)};
    return xml;
  }
  xml.top = ElementOf(nimbo::internal::TopElement(*parsed.document), depth);
  return xml;
}

}  // namespace tessel::cli
