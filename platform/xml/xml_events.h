// A document's elements as a stream of events, in document order, for a
// reader that needs each element once and keeps little of it: a start
// event with the element's name, offset and attributes, and an end event.
// The events come either straight from the parser, without a tree (where
// the build's parser can give them), or from a parsed document's tree; both
// give the same events for the same document.

#ifndef TESSEL_PLATFORM_XML_XML_EVENTS_H_
#define TESSEL_PLATFORM_XML_XML_EVENTS_H_

#include <cstddef>
#include <span>
#include <string_view>

#include "xml/xml_document.h"

namespace nimbo::internal {

class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  // A start tag: its '<' at `offset` in the text, its attributes in
  // document order (valid for the call).
  virtual void Open(std::string_view name, std::size_t offset,
                    std::span<const XmlAttribute> attributes) = 0;
  // The end of the innermost open element.
  virtual void Close() = 0;
};

// Reads UTF-8 `text` as ParseXmlDocument(text, false) would, handing each
// element to `handler` as it is read, and builds no tree. True when the
// text is a well-formed document that this reading takes: every event was
// given. False when it is not (a malformed text, a name with a prefix or a
// namespace declaration, whose rules only the whole parse holds, or a build
// whose parser gives no events): the events given so far are to be
// dropped, and ParseXmlDocument gives the verdict. What the handler throws
// passes through; running out of memory throws std::bad_alloc.
bool StreamXmlDocument(std::string_view text, XmlEventHandler& handler);

// A parsed document's elements as the same events, in document order.
void ReplayXmlDocument(const XmlDocument& document, XmlEventHandler& handler);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_EVENTS_H_
