/*
 * Walks a parsed tree from its top element and turns it into paired Open and Close calls, an
 * element closing only after its sub-elements have.
 */
#include "xml/xml_events.h"

#include <cstdint>
#include <vector>

namespace nimbo::internal {

void ReplayXmlDocument(const XmlDocument& document, XmlEventHandler& handler) {
  // Depth first without recursion: `path` holds the open elements.
  std::vector<XmlElement> path;
  std::vector<XmlAttribute> attributes;
  XmlElement element = TopElement(document);
  while (element.document != nullptr) {
    attributes.clear();
    for (std::uint32_t i = 0, n = ElementAttributeCount(element); i < n; ++i) {
      attributes.push_back(ElementAttributeAt(element, i));
    }
    handler.Open(ElementName(element), ElementOffset(element), attributes);
    path.push_back(element);
    if (const XmlElement child = FirstSubElement(element); child.document != nullptr) {
      element = child;
      continue;
    }
    // Left empty when no open element has a next sibling, which ends the outer loop.
    element = XmlElement{};
    // Closes upwards until a sibling turns up: with b and c inside a, b closes and c opens, then c
    // and a both close.
    while (!path.empty()) {
      const XmlElement done = path.back();
      path.pop_back();
      handler.Close();
      if (const XmlElement next = NextSiblingElement(done); next.document != nullptr) {
        element = next;
        break;
      }
    }
  }
}

}  // namespace nimbo::internal
