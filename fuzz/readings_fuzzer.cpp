// Arbitrary bytes as a string value through asInt and asString, checked
// against the C library's own strtod and strtoul. The first byte also picks a
// number or integer reading of the bytes, checked against snprintf "%.14g".

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tessel/data_value.h"

namespace {

// The C library's own test: the fuzzer never sets a locale, so this is
// the C locale's.
bool IsCSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int32_t Truncate(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

[[noreturn]] void Fail(const char* what, std::string_view bytes, long long got, long long want) {
  std::fprintf(stderr, "%s: got %lld, want %lld for %zu bytes:", what, got, want, bytes.size());
  for (unsigned char c : bytes) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

// What asInt has to give for `text` (a zero-ended string), or false when the
// text is no whole number.
bool OracleInt(const char* text, int32_t& out) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text) return false;
  const char* stop = end;
  if (*stop == 'x' || *stop == 'X') {
    // strtoul with base 16, as a 32-bit unsigned long reads it: this target's
    // unsigned long is wider, so it stands in only where the magnitude fits
    // 32 bits; a larger one saturates to 0xFFFFFFFF there.
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = *p == '-';
    char* hex_end = nullptr;
    errno = 0;
    unsigned long read = std::strtoul(text, &hex_end, 16);
    if (hex_end == text) return false;  // no digits: the text stops at its start
    unsigned long magnitude = negative ? 0ul - read : read;
    bool overflow = errno == ERANGE || magnitude > UINT32_MAX;
    uint32_t hex = overflow ? UINT32_MAX : static_cast<uint32_t>(read);
    value = hex;
    stop = hex_end;
  }
  while (IsCSpace(*stop)) ++stop;
  if (*stop != '\0') return false;
  out = Truncate(value);
  return true;
}

void CheckString(std::string_view bytes) {
  tessel::DataValue v(bytes);
  if (v.asString() != bytes || v.asString("fallback") != bytes) {
    Fail("asString of a string", bytes, 0, 0);
  }
  std::string text(bytes.data(), strnlen(bytes.data(), bytes.size()));
  int32_t want = 0;
  bool is_number = OracleInt(text.c_str(), want);
  int32_t got_default = v.asInt();
  int32_t got_sentinel = v.asInt(0x5A5A5A5A);
  if (is_number) {
    if (got_default != want) Fail("asInt", bytes, got_default, want);
    if (got_sentinel != want) Fail("asInt with a default", bytes, got_sentinel, want);
  } else {
    if (got_default != 0) Fail("asInt of no number", bytes, got_default, 0);
    if (got_sentinel != 0x5A5A5A5A) Fail("asInt of no number", bytes, got_sentinel, 0x5A5A5A5A);
  }
  double parsed = 0;
  if (v.parseNumber(parsed) != is_number) Fail("parseNumber", bytes, !is_number, is_number);
  // The value is never changed by a reading.
  if (v.type() != tessel::DataType::string || v.stringValue() != bytes) {
    Fail("value changed by a reading", bytes, 0, 0);
  }
}

void CheckNumberText(std::string_view bytes) {
  if (bytes.size() < 9) return;
  char want[64];
  tessel::DataValue v;
  if (bytes[0] & 1) {
    double d;
    std::memcpy(&d, bytes.data() + 1, sizeof d);
    v = d;
    std::snprintf(want, sizeof want, "%.14g", d);
  } else {
    int32_t i;
    std::memcpy(&i, bytes.data() + 1, sizeof i);
    v = i;
    std::snprintf(want, sizeof want, "%.14g", static_cast<double>(i));
  }
  if (v.asString() != want) {
    std::fprintf(stderr, "asString wrote '%s', snprintf '%s'\n", v.asString().c_str(), want);
    Fail("asString of a number", bytes, 0, 0);
  }
  // A text the module wrote reads back as the same integer, where in range.
  tessel::DataValue back(v.asString());
  int32_t direct = v.asInt();
  if (v.type() == tessel::DataType::integer && back.asInt() != direct) {
    Fail("integer text read back", bytes, back.asInt(), direct);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckString(bytes);
  CheckNumberText(bytes);
  return 0;
}
