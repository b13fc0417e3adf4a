/*
 * Looks up an attribute's value by linear, case-sensitive scan.
 */
#include "check/config_xml.h"

namespace tessel::cli {

const std::string* ConfigXmlElement::Attribute(std::string_view name) const {
  for (const ConfigXmlAttribute& a : attributes) {
    // Points into `attributes`: changing that vector can invalidate it.
    if (a.name == name) return &a.value;
  }
  return nullptr;
}

}  // namespace tessel::cli
