// strtod as the C locale reads text, built on std::from_chars, for C runtimes
// whose locale-taking strtod knows only the decimal form of a number.

#ifndef TESSEL_SRC_DATA_C_STRTOD_H_
#define TESSEL_SRC_DATA_C_STRTOD_H_

namespace tessel::internal {

// Reads the longest number at the start of zero-ended `text` after C white
// space: decimal, hexadecimal with "0x", "inf", "infinity", "nan" or
// "nan(chars)", each with an optional sign. Overflow gives +-HUGE_VAL and
// underflow +-0, both setting errno to ERANGE. `*end` (when `end` is not null)
// is set past the number, or to `text` when there is none (the result is then
// 0). Reads no locale.
double CLocaleStrToD(const char* text, char** end);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_C_STRTOD_H_
