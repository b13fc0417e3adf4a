// Line and column of a byte offset in a text, as editors count them.

#ifndef TESSEL_SRC_JSON_TEXT_POSITION_H_
#define TESSEL_SRC_JSON_TEXT_POSITION_H_

#include <cstddef>
#include <string_view>

namespace tessel::internal {

// 1-based; a column counts characters (UTF-8 continuation bytes add none).
// An offset past the end counts as the end.
struct TextPosition {
  std::size_t line;
  std::size_t column;
};

TextPosition PositionOf(std::string_view text, std::size_t offset) noexcept;

// Positions of many offsets in one text, in time linear in the text when
// the offsets come in ascending order (a smaller one starts over).
class TextPositions {
 public:
  explicit TextPositions(std::string_view text) noexcept : text_(text) {}
  TextPosition At(std::size_t offset) noexcept;

 private:
  std::string_view text_;
  std::size_t offset_ = 0;
  TextPosition position_{1, 1};
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_JSON_TEXT_POSITION_H_
