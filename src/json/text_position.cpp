#include "text_position.h"

namespace tessel::internal {

TextPosition PositionOf(std::string_view text, std::size_t offset) noexcept {
  TextPosition position{1, 1};
  if (offset > text.size()) offset = text.size();
  for (std::size_t i = 0; i < offset; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;
    }
  }
  return position;
}

}  // namespace tessel::internal
