/*
 * Turns byte offsets into lines and columns by walking the text, either from its start or onward
 * from the last offset asked for.
 */
#include "text_position.h"

namespace tessel::internal {

namespace {

void Advance(std::string_view text, std::size_t from, std::size_t to, TextPosition& position) {
  for (std::size_t i = from; i < to; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;
    }
  }
}

}  // namespace

TextPosition PositionOf(std::string_view text, std::size_t offset) noexcept {
  TextPosition position{1, 1};
  Advance(text, 0, offset > text.size() ? text.size() : offset, position);
  return position;
}

TextPosition TextPositions::At(std::size_t offset) noexcept {
  if (offset > text_.size()) offset = text_.size();
  if (offset < offset_) {
    offset_ = 0;
    position_ = TextPosition{1, 1};
  }
  Advance(text_, offset_, offset, position_);
  offset_ = offset;
  return position_;
}

}  // namespace tessel::internal
