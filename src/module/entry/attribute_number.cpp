#include "module/entry/attribute_number.h"

#include <cstddef>
#include <limits>

#include "data/c_space.h"

namespace tessel::internal {

AttributeNumber ReadAttributeNumber(std::string_view text) noexcept {
  AttributeNumber number;
  std::size_t i = 0;
  while (i < text.size() && internal::IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits_start = i;
  // The magnitude stops growing just past the 32-bit range.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  number.whole = i > digits_start && i == text.size();
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) {
    number.out_of_range = true;
    value = std::numeric_limits<int32_t>::max();
  } else if (value < std::numeric_limits<int32_t>::min()) {
    number.out_of_range = true;
    value = std::numeric_limits<int32_t>::min();
  }
  number.value = static_cast<int32_t>(value);
  return number;
}

}  // namespace tessel::internal
