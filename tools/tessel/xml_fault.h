// Where a document that the XML parser refused goes wrong, for the mistakes
// people make most when they write a configuration file by hand: a bare '&'
// (an unescaped ampersand in a URL), a '<' inside an attribute value, and
// an element left open. The parser says that the document is malformed and
// roughly where; this says at which character, and what to write instead,
// alike whichever parser the build uses.

#ifndef TESSEL_TOOLS_TESSEL_XML_FAULT_H_
#define TESSEL_TOOLS_TESSEL_XML_FAULT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::cli {

struct XmlFault {
  std::size_t offset = 0;  // of the offending character, in bytes
  std::string hint;        // what to write instead
};

// The first of those mistakes in `text`, when it is the one the parser
// refused: the parser stopped at `parser_offset` (nullopt when it gave no
// position), and a parser stops at the first fault it meets, at it, just
// past it, or at the start of the markup holding it. Nullopt when the text
// holds none of them before something else the scan does not follow (the
// parser's own message and position stand then). Time linear in the text.
std::optional<XmlFault> FindXmlFault(std::string_view text,
                                     std::optional<std::size_t> parser_offset);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_XML_FAULT_H_
