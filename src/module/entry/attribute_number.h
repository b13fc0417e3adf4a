// How the loader reads the numbers of a configuration file ("id" and
// "disptype"); the linter reads them with the same code, so the two cannot
// disagree.

#ifndef TESSEL_SRC_MODULE_ENTRY_ATTRIBUTE_NUMBER_H_
#define TESSEL_SRC_MODULE_ENTRY_ATTRIBUTE_NUMBER_H_

#include <cstdint>
#include <string_view>

namespace tessel::internal {

struct AttributeNumber {
  int32_t value = 0;
  bool whole = false;         // the text is read to its end and holds digits
  bool out_of_range = false;  // the digits do not fit 32 bits
};

// Reads `text` as the C runtime's atoi does (leading C white space, an
// optional sign, decimal digits up to the first other character; no digits
// give 0), saturating at the limits of a 32-bit integer instead of
// overflowing.
AttributeNumber ReadAttributeNumber(std::string_view text) noexcept;

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_ENTRY_ATTRIBUTE_NUMBER_H_
