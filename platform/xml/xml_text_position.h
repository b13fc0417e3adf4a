// Line and column of a byte offset in an XML text. XML reads a CR, an LF and
// a CR LF pair alike as one line end, so a file saved with any of them is
// counted as an editor shows it. The XML library places its errors with it,
// and tessel's linter its findings, so that the two always agree. The
// counting itself is the shared text unit's; this names XML's line ends.

#ifndef TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_
#define TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_

#include <cstddef>
#include <string_view>

#include "text/text_position.h"

namespace nimbo::internal {

using XmlTextPosition = textpos::TextPosition;

class XmlTextPositions : public textpos::TextPositions {
 public:
  explicit XmlTextPositions(std::string_view text) noexcept
      : textpos::TextPositions(text, textpos::LineEnds::kXml) {}
};

inline XmlTextPosition XmlPositionOf(std::string_view text, std::size_t offset) noexcept {
  return textpos::PositionOf(text, offset, textpos::LineEnds::kXml);
}

inline bool EndsXmlLine(std::string_view text, std::size_t at) noexcept {
  return textpos::EndsLine(text, at, textpos::LineEnds::kXml);
}

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_
