/*
 * Turns a byte offset into a line and column by walking on from the previous offset, so later
 * offsets in ascending order rescan nothing.
 */
#include "xml/xml_text_position.h"

namespace nimbo::internal {

bool EndsXmlLine(std::string_view text, std::size_t at) noexcept {
  return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

XmlTextPosition XmlTextPositions::At(std::size_t offset) noexcept {
  if (offset > text_.size()) offset = text_.size();
  if (offset < offset_) {
    offset_ = 0;
    position_ = XmlTextPosition{1, 1};
  }
  for (std::size_t i = offset_; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (EndsXmlLine(text_, i)) {
      ++position_.line;
      position_.column = 1;
    } else if ((c & 0xC0) != 0x80 && c != '\r') {
      ++position_.column;
    }
  }
  offset_ = offset;
  return position_;
}

XmlTextPosition XmlPositionOf(std::string_view text, std::size_t offset) noexcept {
  return XmlTextPositions(text).At(offset);
}

}  // namespace nimbo::internal
