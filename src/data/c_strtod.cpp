#include "c_strtod.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "c_space.h"

namespace tessel::internal {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The rough order of magnitude (in decimal digits, or in bits for `hex`) of
// the number spelled in [p, stop): positive for a reading too large for a
// double, negative for one too small. Only its sign is used, and only for
// readings that from_chars found out of range, which are far from 1.
long long OrderOfMagnitude(const char* p, const char* stop, bool hex) {
  auto is_digit = hex ? IsHexDigit : IsDigit;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  bool nonzero_seen = false;
  for (; p < stop && is_digit(*p); ++p) {
    nonzero_seen = nonzero_seen || *p != '0';
    if (nonzero_seen) ++integer_digits;
  }
  if (p < stop && *p == '.') {
    for (++p; p < stop && is_digit(*p); ++p) {
      if (nonzero_seen) continue;
      if (*p == '0') {
        ++leading_fraction_zeros;
      } else {
        nonzero_seen = true;
      }
    }
  }
  const long long digit_weight = hex ? 4 : 1;
  long long order = integer_digits > 0 ? integer_digits * digit_weight
                                       : -(leading_fraction_zeros + 1) * digit_weight;
  if (p < stop && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
    ++p;
    bool negative = false;
    if (p < stop && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long exponent = 0;
    constexpr long long kSaturated = 1'000'000'000'000LL;
    for (; p < stop && IsDigit(*p); ++p)
      exponent = std::min(exponent * 10 + (*p - '0'), kSaturated);
    order += negative ? -exponent : exponent;
  }
  return order;
}

}  // namespace

double CLocaleStrToD(const char* text, char** end) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* last = p + std::strlen(p);

  // from_chars takes a '-' of its own and no "0x": both are dealt with here,
  // so that "--1" and "0x-1" read as strtod reads them.
  double value = 0;
  std::from_chars_result read{p, std::errc::invalid_argument};
  const char* digits = p;
  bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
             (IsHexDigit(p[2]) || (p[2] == '.' && IsHexDigit(p[3])));
  if (hex) {
    digits = p + 2;
    read = std::from_chars(digits, last, value, std::chars_format::hex);
  } else if (*p != '+' && *p != '-') {
    read = std::from_chars(p, last, value, std::chars_format::general);
  }

  if (read.ec == std::errc::invalid_argument) {
    if (end != nullptr) *end = const_cast<char*>(text);
    return 0.0;
  }
  if (read.ec == std::errc::result_out_of_range) {
    value = OrderOfMagnitude(digits, read.ptr, hex) > 0 ? HUGE_VAL : 0.0;
    errno = ERANGE;
  }
  if (end != nullptr) *end = const_cast<char*>(read.ptr);
  return negative ? -value : value;
}

}  // namespace tessel::internal
