/*
 * Checks CLocaleStrToD against a table giving, for each text, the value, the characters consumed
 * and whether a range error is due. The table serves twice: one test compares results with its
 * columns, and outside Windows another compares them with strtod_l in a C locale. Both use one
 * comparison that tells -0 from 0 and accepts NaN. NaN texts and a process locale with a decimal
 * comma have tests of their own.
 */
#include "data/c_strtod.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <locale.h>
#include <stdlib.h>
#endif

namespace tessel::internal {
namespace {

struct ReadCase {
  const char* text;
  double value;
  int consumed;       // characters read; 0: no number
  bool out_of_range;  // errno becomes ERANGE
};

// A malformed tail gives back only itself: "1e+" reads 1 and consumes 1, and "0x" reads the lone
// 0. Digits and exponent count together, so 100000000000000000000e-330 is 1e20 times 1e-330, a
// subnormal 1e-310 that is in range, while 1000e-330 is 1e-327 and underflows to 0.
const ReadCase kCases[] = {
    {"42", 42, 2, false},
    {" \t\n\v\f\r-2.5x", -2.5, 10, false},
    {"+.5e1", 5, 5, false},
    {"5.", 5, 2, false},
    {"1e", 1, 1, false},
    {"1e+", 1, 1, false},
    {"1,5", 1, 1, false},
    {"0x1A", 26, 4, false},
    {"0X1p4", 16, 5, false},
    {"-0x.8", -0.5, 5, false},
    {"0x", 0, 1, false},
    {"0xg", 0, 1, false},
    {"0x-1", 0, 1, false},
    {"0x.p1", 0, 1, false},
    {"inf", HUGE_VAL, 3, false},
    {"-Infinity", -HUGE_VAL, 9, false},
    {"infinit", HUGE_VAL, 3, false},
    {"4.9e-324", 4.9e-324, 8, false},
    {"1e999", HUGE_VAL, 5, true},
    {"-1e999", -HUGE_VAL, 6, true},
    {"1e-999", 0, 6, true},
    {"0.000000001e-400", 0, 16, true},
    {"100000000000000000000e-330", 1e-310, 26, false},
    {"0x1p99999", HUGE_VAL, 9, true},
    {"0x1p-99999", 0, 10, true},
    // Out of range only through digits that the order of magnitude must
    // count: zeros of the integer, the fraction, hexadecimal letters, an
    // exponent without a sign.
    {"1000e-330", 0, 9, true},
    {"0.5e999", HUGE_VAL, 7, true},
    {"0xAp2000", HUGE_VAL, 8, true},
    {"0.001e400", HUGE_VAL, 9, true},
    {"", 0, 0, false},
    {"   ", 0, 0, false},
    {"abc", 0, 0, false},
    {"--5", 0, 0, false},
    {"-+5", 0, 0, false},
    {"- 5", 0, 0, false},
    {".", 0, 0, false},
    {"e5", 0, 0, false},
};

void ExpectSameDouble(double actual, double expected, const char* text) {
  // NaN equals nothing, itself included, so it needs its own branch.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << "text: " << text;
  } else {
    EXPECT_EQ(actual, expected) << "text: " << text;
    // 0.0 == -0.0 holds, so the sign has to be compared apart.
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << "text: " << text;
  }
}

TEST(CLocaleStrToDTest, ReadsWhatStrtodReadsInTheCLocale) {
  for (const ReadCase& c : kCases) {
    char* end = nullptr;
    // A successful read need not clear errno, so a value left by the previous case would pass for
    // this one's.
    errno = 0;
    double value = CLocaleStrToD(c.text, &end);
    EXPECT_EQ(errno == ERANGE, c.out_of_range) << "text: " << c.text;
    ExpectSameDouble(value, c.value, c.text);
    EXPECT_EQ(end - c.text, c.consumed) << "text: " << c.text;
  }
}

TEST(CLocaleStrToDTest, ReadsNotANumber) {
  for (const char* text : {"nan", "-NaN", "nan(123)", "nan(", "nAnx"}) {
    char* end = nullptr;
    EXPECT_TRUE(std::isnan(CLocaleStrToD(text, &end))) << "text: " << text;
    // A closed "nan(123)" is consumed whole; "nan(" and "nAnx" stop after three letters, and the
    // sign of "-NaN" makes four.
    const std::size_t expected = std::strcmp(text, "nan(123)") == 0 ? 8 : (text[0] == '-' ? 4 : 3);
    EXPECT_EQ(static_cast<std::size_t>(end - text), expected) << "text: " << text;
  }
}

TEST(CLocaleStrToDTest, IgnoresTheProcessLocale) {
  const char* comma_locale = nullptr;
  for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma_locale = name;
      break;
    }
  }
  if (comma_locale == nullptr) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  char* end = nullptr;
  double dot = CLocaleStrToD("1.5", &end);
  // Read before the next call, which overwrites end.
  const bool dot_read_whole = *end == '\0';
  double comma = CLocaleStrToD("1,5", &end);
  const bool comma_stopped = *end == ',';
  // The locale belongs to the whole process, so it is put back before the checks and before other
  // tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(dot, 1.5);
  EXPECT_TRUE(dot_read_whole);
  EXPECT_EQ(comma, 1.0);
  EXPECT_TRUE(comma_stopped);
}

#if !defined(_WIN32)
// Where the C library reads every form itself, both readings agree.
TEST(CLocaleStrToDTest, AgreesWithTheCLibrary) {
  locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c_locale, static_cast<locale_t>(0));
  for (const ReadCase& c : kCases) {
    char* ours = nullptr;
    char* theirs = nullptr;
    // Compares value and end pointer but not errno.
    ExpectSameDouble(CLocaleStrToD(c.text, &ours), strtod_l(c.text, &theirs, c_locale), c.text);
    EXPECT_EQ(ours, theirs) << "text: " << c.text;
  }
  freelocale(c_locale);
}
#endif

}  // namespace
}  // namespace tessel::internal
