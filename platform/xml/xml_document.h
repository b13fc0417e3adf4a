// A parsed XML document as the library's handles read it: its top element,
// and for each element its name, its attributes, its sub-elements and where
// it stands in the text. A conforming XML parser reads the bytes (libxml2's,
// or the system's parser on Windows: xml_parse_*.cpp); a build links one, and
// tessel's linter reads files through the same one, so that the two can
// never disagree on what is malformed.

#ifndef TESSEL_PLATFORM_XML_XML_DOCUMENT_H_
#define TESSEL_PLATFORM_XML_XML_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nimbo::internal {

class XmlDocument;

struct XmlAttribute {
  const char* name;
  const char* value;  // as the parser reads it: references expanded, white space normalized
};

// One element of a document; valid, and its texts too, while the document
// lives. No element when `document` is null.
struct XmlElement {
  const XmlDocument* document = nullptr;
  std::uint32_t index = 0;
};

// Why a text is not a well-formed document, and where the parser stopped.
struct XmlParseError {
  std::size_t offset = 0;  // in bytes of the UTF-8 text; see `located`
  bool located = false;    // false when the parser gives no position
  std::string message;
};

struct XmlParseResult {
  std::shared_ptr<const XmlDocument> document;  // null when malformed
  XmlParseError error;                          // set when `document` is null
};

// Parses `length` bytes (copied). With `detect` the encoding comes from a
// byte order mark or the XML declaration (document_text.h), otherwise the
// bytes are UTF-8. Only a well-formed document gives a tree: a failed parse
// leaves none. Only XML's own entities and character references are
// expanded; a document type declaration is refused, so no entity declared
// there is ever expanded and nothing is fetched. Running out of memory
// throws std::bad_alloc.
XmlParseResult ParseXmlDocument(const void* bytes, std::size_t length, bool detect);

XmlElement TopElement(const XmlDocument& document);

// The number of elements three levels under the top element (its
// sub-elements' sub-elements' sub-elements), counted while the tree was built.
std::size_t ElementsThreeLevelsDown(const XmlDocument& document);

// The element's first sub-element, and the next element after a sub-element,
// in document order (text, comments and other nodes left out); no element
// past the last one.
XmlElement FirstSubElement(XmlElement element);
XmlElement NextSiblingElement(XmlElement element);

// The element's name in UTF-8, never null.
const char* ElementName(XmlElement element);

// The value of the attribute with exactly that name, in UTF-8, or null.
const char* ElementAttribute(XmlElement element, const char* name);

// The element's attributes, in document order.
std::uint32_t ElementAttributeCount(XmlElement element);
XmlAttribute ElementAttributeAt(XmlElement element, std::uint32_t index);

// Where the element's start tag begins ('<'), in bytes of the UTF-8 text.
std::size_t ElementOffset(XmlElement element);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_DOCUMENT_H_
