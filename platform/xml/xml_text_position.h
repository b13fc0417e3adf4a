// Line and column of a byte offset in an XML text. XML reads a CR, an LF
// and a CR LF pair alike as one line end, so a file saved with any of them
// is counted as an editor shows it. The XML library places its errors with
// it, and tessel's linter its findings, so that the two always agree.

#ifndef TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_
#define TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_

#include <cstddef>
#include <string_view>

namespace nimbo::internal {

// 1-based; a column counts characters (UTF-8 continuation bytes add none).
struct XmlTextPosition {
  std::size_t line;
  std::size_t column;
};

// Positions of many offsets in one text, in time linear in the text when
// the offsets come in ascending order (a smaller one starts over). An
// offset past the end counts as the end.
class XmlTextPositions {
 public:
  explicit XmlTextPositions(std::string_view text) noexcept : text_(text) {}
  XmlTextPosition At(std::size_t offset) noexcept;

 private:
  std::string_view text_;
  std::size_t offset_ = 0;
  XmlTextPosition position_{1, 1};
};

XmlTextPosition XmlPositionOf(std::string_view text, std::size_t offset) noexcept;

// Whether the byte at `at` ends a line: an LF, or a CR not followed by an LF
// (the CR of a CR LF pair counts as a character of no line of its own).
bool EndsXmlLine(std::string_view text, std::size_t at) noexcept;

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_TEXT_POSITION_H_
