// A parsed XML document as the library's handles read it: its top element,
// and for each element its name, its attributes and its sub-elements. Two
// readers provide it, over pugixml (xml_document_pugixml.cpp) and over
// rapidxml (xml_document_rapidxml.cpp); a build links one of them, and both
// read documents alike.

#ifndef NIMBO_XML_XML_DOCUMENT_H_
#define NIMBO_XML_XML_DOCUMENT_H_

#include <cstddef>
#include <memory>

namespace nimbo::internal {

class XmlDocument;

// One element of a document; valid, and its texts too, while the document
// lives.
struct XmlElement {
  const void* node = nullptr;
};

// Parses `length` bytes (copied). With `detect` the encoding comes from a
// byte order mark or the XML declaration, otherwise the bytes are UTF-8. Null
// unless the bytes are a well-formed document with a top element. Only XML's
// own entities and character references are expanded; a document type
// declaration is skipped and its entities never expanded.
std::shared_ptr<const XmlDocument> ParseXmlDocument(const void* bytes, std::size_t length,
                                                    bool detect);

XmlElement TopElement(const XmlDocument& document);

// The element's first sub-element, and the next element after a sub-element,
// in document order (text, comments and other nodes left out); a null node
// past the last one.
XmlElement FirstSubElement(XmlElement element);
XmlElement NextSiblingElement(XmlElement element);

// The element's name in UTF-8, never null.
const char* ElementName(XmlElement element);

// The value of the first attribute with exactly that name, in UTF-8, or null.
const char* ElementAttribute(XmlElement element, const char* name);

}  // namespace nimbo::internal

#endif  // NIMBO_XML_XML_DOCUMENT_H_
