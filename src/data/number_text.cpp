#include "number_text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <limits>

#include "c_space.h"
#include "c_strtod.h"
#include "port/port.h"

namespace tessel::internal {

namespace {

using port::CLocale;

double StrToD(const char* s, char** end, CLocale c) {
  if constexpr (port::kLocaleStrToDReadsEveryForm) {
    return port::LocaleStrToD(s, end, c);
  } else {
    return CLocaleStrToD(s, end);  // hexadecimal, "inf" and "nan" too
  }
}
unsigned long long StrToULL(const char* s, char** end, CLocale c) {
  return port::LocaleStrToULL(s, end, 16, c);
}

// One C locale for the process, made on first use and kept.
CLocale TheCLocale() {
  static const CLocale kCLocale = port::MakeCLocale();
  return kCLocale;
}

// strtoul with base 16 on a target whose unsigned long has 32 bits: the
// magnitude saturates at 0xFFFFFFFF, a leading '-' negates modulo 2^32.
// Returns where the reading stopped (`text` when no digit was read).
const char* ReadHex32(const char* text, uint32_t& out) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // strtoull would accept white space or a second sign here; strtoul not.
  char* end = nullptr;
  unsigned long long magnitude =
      IsCSpace(*p) || *p == '+' || *p == '-' ? 0 : StrToULL(p, &end, TheCLocale());
  if (end == nullptr || end == p) {
    out = 0;
    return text;
  }
  uint32_t value = magnitude > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(magnitude);
  if (negative && magnitude <= UINT32_MAX) value = 0u - value;
  out = value;
  return end;
}

}  // namespace

bool ParseNumberText(const char* text, double& out) {
  char* end = nullptr;
  int saved_errno = errno;
  double value = StrToD(text, &end, TheCLocale());
  errno = saved_errno;
  if (end == text) return false;
  const char* stop = end;
  if (*stop == 'x' || *stop == 'X') {
    uint32_t hex = 0;
    stop = ReadHex32(text, hex);
    value = static_cast<double>(hex);
  }
  out = value;
  while (IsCSpace(*stop)) ++stop;
  return *stop == '\0';
}

std::string FormatNumberText(double value) {
  char buffer[32];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14);
  return std::string(buffer, result.ptr);
}

std::string FormatIntegerText(int32_t value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

int32_t TruncateToInt32(double value) {
  // Written so that NaN fails the test too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace tessel::internal
