// The sizes every build holds a document's markup to before its parser
// reads the text. The reader under Wine formats each of its messages into a
// buffer of 1,024 bytes on its stack and overruns it when the names and the
// namespace a message quotes pass about 1,030 bytes together (a mismatched
// end tag of two names of 493 bytes, an undefined entity of 1,010): the
// bounds keep every message it can give well inside that, and they are the
// same in every build so that both give one verdict.

#ifndef TESSEL_PLATFORM_XML_MARKUP_BOUNDS_H_
#define TESSEL_PLATFORM_XML_MARKUP_BOUNDS_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "xml/xml_document.h"

namespace nimbo::internal {

// No piece of a document is longer, each measured by itself: a start or an
// end tag from its '<' to its '>', a run of text between two pieces of
// markup, a comment, a CDATA section, a processing instruction. (The reader
// under Wine gives up on one of about 10 MB.)
inline constexpr std::size_t kMaxXmlPiece = std::size_t{1} << 20;

// No name is longer: of an element (in its start and end tag), of an
// attribute, of an entity reference, of a processing instruction's target.
// A message of the reader quotes three at most.
inline constexpr std::size_t kMaxXmlName = 256;

// No element holds more attributes, namespace declarations included.
// libxml2 looks for an attribute given twice among those before it, in
// time that grows with the square of their number: within this bound a
// tag costs at most a few times what its bytes cost otherwise.
inline constexpr std::size_t kMaxXmlAttributes = 256;

// No namespace a declaration names (an `xmlns` or `xmlns:p` attribute's
// value, as written) is longer; a message quotes one beside a name.
inline constexpr std::size_t kMaxNamespaceName = 512;

// The first piece, name, attribute count or namespace of `text` past its bound, in document
// order; null when there is none. The text need not be well-formed: past
// the bounds is refused whatever else is wrong.
std::optional<XmlParseError> CheckMarkupBounds(std::string_view text);

// Where the piece that starts at `at` ends, read as CheckMarkupBounds reads
// pieces: past a piece of markup's closing delimiter, or at the '<' after a
// run of text. For text that passed CheckMarkupBounds.
std::size_t XmlPieceEnd(std::string_view text, std::size_t at);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_MARKUP_BOUNDS_H_
