// Reading and writing numbers as text, always with the C locale's
// conventions ('.' as the decimal point), whatever locale the process set.

#ifndef TESSEL_SRC_DATA_NUMBER_TEXT_H_
#define TESSEL_SRC_DATA_NUMBER_TEXT_H_

#include <cstdint>
#include <string>

namespace tessel::internal {

// Reads zero-ended `text` as strtod does; when that reading stops at an 'x'
// or 'X', reads it again as a 32-bit strtoul with base 16 would. True when
// only white space follows the number.
bool ParseNumberText(const char* text, double& out);

// "%.14g" of `value`.
std::string FormatNumberText(double value);
std::string FormatIntegerText(int32_t value);

// Truncation toward zero; outside the 32-bit range, infinities and NaN give
// INT32_MIN.
int32_t TruncateToInt32(double value);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_NUMBER_TEXT_H_
