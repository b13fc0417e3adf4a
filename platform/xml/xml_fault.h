// Where a document that the XML parser refused goes wrong, for the mistakes
// people make most when they write a configuration file by hand: a bare '&'
// (an unescaped ampersand in a URL), a '<' inside an attribute value, a
// reference to an entity XML does not define ("&eacute;"), and an element
// left open. The parser says that the document is malformed and roughly
// where, each build's parser its own way; this says at which character,
// alike whichever parser the build uses. The library places the load
// status's error with it, and tessel's linter its finding, so that both give
// one line and column for one fault.

#ifndef TESSEL_PLATFORM_XML_XML_FAULT_H_
#define TESSEL_PLATFORM_XML_XML_FAULT_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace nimbo::internal {

enum class XmlFaultKind {
  kBareAmpersand,        // a '&' that starts no reference
  kLessThanInAttribute,  // a '<' in an attribute value
  kUndefinedEntity,      // "&name;" naming none of the five entities XML defines
  kNeverClosed,          // the text ends with the element `name` open
  kClosedOutOfOrder,     // the end tag of `closing` while the element `name` is open
};

struct XmlFault {
  XmlFaultKind kind = XmlFaultKind::kBareAmpersand;
  std::size_t offset = 0;  // of the offending character, in bytes
  std::string_view name;   // the entity (kUndefinedEntity) or the open element
  std::size_t opened = 0;  // the open element's '<' (kNeverClosed, kClosedOutOfOrder)
  std::string_view closing;
};

// Where a parse error is: the offending character of one of those mistakes
// when it is the one the parser refused, else where the parser stopped.
struct XmlErrorPlace {
  std::optional<std::size_t> offset;  // nullopt: the parser gave none and no fault was found
  std::optional<XmlFault> fault;
};

// `parser_offset`: where the parser stopped (nullopt when it gave no
// position). A parser stops at the first fault it meets, at it, just past
// it, or at the start of the markup holding it; a mistake the scan finds
// after that is not the one it refused, and the scan stops, finding nothing,
// at what it does not follow (the parser's own position stands then). Time
// linear in the text; the views of the fault are into `text`.
XmlErrorPlace PlaceXmlError(std::string_view text, std::optional<std::size_t> parser_offset);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_FAULT_H_
