// Line and column of a byte offset in a text, as editors count them. The
// module's JSON reader and the platform's XML library both place their errors
// with it, each with its own line ends: JSON ends a line at LF only (a CR is
// blank space there), XML reads CR, LF and a CR LF pair alike as one line end.

#ifndef TESSEL_COMMON_TEXT_TEXT_POSITION_H_
#define TESSEL_COMMON_TEXT_TEXT_POSITION_H_

#include <cstddef>
#include <string_view>

namespace textpos {

enum class LineEnds {
  kLf,   // LF ends a line; a CR is a character like any other
  kXml,  // LF, a lone CR and a CR LF pair each end one line
};

// 1-based; a column counts characters (UTF-8 continuation bytes add none).
struct TextPosition {
  std::size_t line;
  std::size_t column;
};

// Whether the byte at `at` ends a line. Under kXml the CR of a CR LF pair
// does not: it counts as a character of no line of its own.
inline bool EndsLine(std::string_view text, std::size_t at, LineEnds ends) noexcept {
  if (text[at] == '\n') return true;
  return ends == LineEnds::kXml && text[at] == '\r' &&
         (at + 1 == text.size() || text[at + 1] != '\n');
}

// Positions of many offsets in one text, in time linear in the text when the
// offsets come in ascending order (a smaller one starts over). An offset past
// the end counts as the end.
class TextPositions {
 public:
  TextPositions(std::string_view text, LineEnds ends) noexcept : text_(text), ends_(ends) {}

  TextPosition At(std::size_t offset) noexcept {
    if (offset > text_.size()) offset = text_.size();
    if (offset < offset_) {
      offset_ = 0;
      position_ = TextPosition{1, 1};
    }
    // Under kXml a CR is never a column: alone it ends a line, before an LF
    // it belongs to that line end.
    const bool cr_is_column = ends_ == LineEnds::kLf;
    for (std::size_t i = offset_; i < offset; ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (EndsLine(text_, i, ends_)) {
        ++position_.line;
        position_.column = 1;
      } else if ((c & 0xC0) != 0x80 && (c != '\r' || cr_is_column)) {
        ++position_.column;
      }
    }
    offset_ = offset;
    return position_;
  }

 private:
  std::string_view text_;
  LineEnds ends_;
  std::size_t offset_ = 0;
  TextPosition position_{1, 1};
};

inline TextPosition PositionOf(std::string_view text, std::size_t offset, LineEnds ends) noexcept {
  return TextPositions(text, ends).At(offset);
}

}  // namespace textpos

#endif  // TESSEL_COMMON_TEXT_TEXT_POSITION_H_
