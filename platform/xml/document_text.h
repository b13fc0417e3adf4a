// The steps around the parser where pugixml does them itself and rapidxml
// does not: bringing a document's bytes to UTF-8, bounding its nesting, and
// reading attribute values with XML's own escapes.

#ifndef NIMBO_XML_DOCUMENT_TEXT_H_
#define NIMBO_XML_DOCUMENT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbo::internal {

// The document as UTF-8. With `detect`, the encoding comes from a byte order
// mark (UTF-8, UTF-16, UTF-32, either byte order), from the byte pattern of
// "<?" in UTF-16 or "<" in UTF-32, or from an XML declaration naming
// ISO-8859-1 (latin1); anything else is taken as UTF-8. Without `detect` the
// bytes are UTF-8 already and are returned as they are.
std::string DocumentToUtf8(std::string_view bytes, bool detect);

// The deepest nesting of elements in the document (0 for none), counted
// while skipping comments, CDATA sections, processing instructions, the
// document type declaration and quoted attribute values. Reading stops early
// once `limit` is passed; the result is then above `limit`.
std::size_t ElementNestingDepth(std::string_view document, std::size_t limit);

// Rewrites the zero-ended raw attribute value at `value` in place, as an XML
// parser reads it: the escapes &lt; &gt; &amp; &apos; &quot;, &#N; and &#xN;
// become their characters (in UTF-8); a tab, a line feed, a carriage return
// or a carriage return and line feed becomes one space; anything else,
// unknown entities included, is kept as it stands.
void DecodeAttributeValue(char* value);

}  // namespace nimbo::internal

#endif  // NIMBO_XML_DOCUMENT_TEXT_H_
