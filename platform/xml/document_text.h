// Bringing a document's bytes to UTF-8 before the parser reads them, so that
// every build's parser reads the same text.

#ifndef TESSEL_PLATFORM_XML_DOCUMENT_TEXT_H_
#define TESSEL_PLATFORM_XML_DOCUMENT_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "xml/xml_document.h"

namespace nimbo::internal {

// The document as UTF-8. With `detect`, the encoding comes from a byte order
// mark (UTF-8, UTF-16, UTF-32, either byte order), from the byte pattern of
// "<?" in UTF-16 or "<" in UTF-32, or from an XML declaration naming
// ISO-8859-1 (latin1); anything else is taken as UTF-8. Without `detect` the
// bytes are UTF-8 already and are returned as they are.
std::string DocumentToUtf8(std::string_view bytes, bool detect);

// What a parser reads of `length` bytes at `bytes`: their UTF-8 text, kept
// in `storage` when `detect` finds another encoding; else the bytes
// themselves, uncopied.
std::string_view DocumentText(const void* bytes, std::size_t length, bool detect,
                              std::string& storage);

// Where a leading XML declaration (at the text's start) gives its encoding:
// from "encoding" to past the closing quote, and the name in the quotes; all
// empty without one.
struct EncodingDeclaration {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string_view value;
};
EncodingDeclaration FindEncodingDeclaration(std::string_view text);

// What every build refuses before its parser reads the text, so that the
// builds give one verdict whatever each parser would take on its own: bytes
// that are not UTF-8 (UTF-16 and UTF-32 among them) or a zero byte, an XML
// declaration that is not well-formed (a version other than 1.x among
// them, or an encoding name off its grammar), and markup past its bounds
// (markup_bounds.h). Null when the text may be read.
std::optional<XmlParseError> CheckDocumentText(std::string_view text);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_DOCUMENT_TEXT_H_
