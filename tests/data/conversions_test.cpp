/*
 * Pins down how DataValue converts to integers and to texts. Integer reads go from strings and
 * numbers through truncation to int32_t, with INT_MIN for what does not fit and the caller's
 * default for what is no number. Text writes cover each kind, with doubles at fourteen significant
 * digits. Two tests guard the surroundings: errno is left alone, and the process locale does not
 * change the decimal point.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

struct TextCase {
  // A std::string rather than a char pointer, so that a case can carry a NUL inside its text.
  std::string text;
  int32_t expected;  // with the default 0
};

// Fractions are cut toward zero before the range matters: 2147483647.9 still gives 2147483647,
// while 3000000000 does not fit and gives INT_MIN. Surrounding white space is accepted on both
// sides.
TEST(AsIntTest, ReadsStringsAsStrtodThenStrtoulWould) {
  const TextCase cases[] = {
      {"42", 42},
      {" \t\n\v\f\r42 \r\n", 42},
      {"+5", 5},
      {"-2.5", -2},
      {"3.99", 3},
      {"1e3", 1000},
      {".5", 0},
      {"0x1A", 26},
      {"0X1a", 26},
      {"0x1p4", 16},
      {"-0x10", -16},
      {"2147483647", 2147483647},
      {"2147483647.9", 2147483647},
      {"-2147483648", INT_MIN},
      {"3000000000", INT_MIN},
      {"inf", INT_MIN},
      {"-Infinity", INT_MIN},
      {"nan", INT_MIN},
      {std::string("12\0ab", 5), 12},  // the text ends at the NUL
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Str(c.text).asInt(), c.expected) << "text: " << c.text;
  }
}

TEST(AsIntTest, GivesTheDefaultForTextsThatAreNotWholeNumbers) {
  for (const char* text :
       {"", "   ", "abc", "42abc", "1e", "0x", "0xg", "1x5", "- 5", "--5", "4 2", "0x1x"}) {
    // The whole text must be a number, unlike strtod, which would read 42 from "42abc". The
    // default -9 shows that the fallback was used and not a partly read value.
    EXPECT_EQ(Str(text).asInt(-9), -9) << "text: " << text;
    double ignored = 0;
    EXPECT_FALSE(Str(text).parseNumber(ignored)) << "text: " << text;
  }
}

// A host's errno is its own: reading a number out of range leaves it be.
TEST(AsIntTest, LeavesErrnoAsItWas) {
  for (const char* text : {"1e999", "1e-999", "-1e999"}) {
    errno = 0;
    double read = 0;
    // Out of range still counts as a number, so parseNumber succeeds.
    EXPECT_TRUE(Str(text).parseNumber(read)) << "text: " << text;
    // The result is dropped; the call is here for its effect on errno.
    Str(text).asInt();
    EXPECT_EQ(errno, 0) << "text: " << text;
  }
}

// Booleans give the default here, although asString writes them as "true" and "false".
// 2147483648.0 is one past the largest int32_t and so gives INT_MIN.
TEST(AsIntTest, ReadsEachKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct KindCase {
    DataValue value;
    int32_t expected;  // with the default 5
  } const cases[] = {
      {Null(), 5},
      {Bool(true), 5},
      {Bool(false), 5},
      {Obj({{"a", Int(1)}}), 5},
      {List({Int(1)}), 5},
      {Int(-7), -7},
      {Num(3.99), 3},
      {Num(-3.99), -3},
      {Num(3e9), INT_MIN},
      {Num(-2147483648.5), INT_MIN},
      {Num(2147483648.0), INT_MIN},
      {Num(nan), INT_MIN},
      {Num(std::numeric_limits<double>::infinity()), INT_MIN},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(c.value.asInt(5), c.expected);
  }
}

TEST(AsIntTest, AnAbsentMemberReadsAsZeroAndEmpty) {
  DataValue v;
  EXPECT_EQ(v.member("missing").asInt(), 0);
  EXPECT_EQ(v.member("missing").asString(), "");
}

// The exponent form starts at 1e14, where fourteen digits no longer reach the units, and below
// 0.0001. 123456789012345 has fifteen digits, and its last 5 is an exact tie that rounds to the
// even 4 before it, giving 1.2345678901234e+14.
TEST(AsStringTest, WritesNumbersWithFourteenSignificantDigits) {
  struct NumberCase {
    double number;
    const char* expected;
  } const cases[] = {
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1.0 / 3.0, "0.33333333333333"},
      {3.14159265358979, "3.1415926535898"},
      {1e14, "1e+14"},
      {123456789012345.0, "1.2345678901234e+14"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-0.0, "-0"},
      {-1.5e-300, "-1.5e-300"},
      {2.0, "2"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(Num(c.number).asString(), c.expected);
  }
}

TEST(AsStringTest, WritesEachKind) {
  EXPECT_EQ(Null().asString("dflt"), "dflt");
  EXPECT_EQ(Obj({{"a", Int(1)}}).asString("dflt"), "dflt");
  EXPECT_EQ(Bool(true).asString(), "true");
  EXPECT_EQ(Bool(false).asString(), "false");
  EXPECT_EQ(Int(0).asString(), "0");
  EXPECT_EQ(Int(2147483647).asString(), "2147483647");
  EXPECT_EQ(Int(INT_MIN).asString(), "-2147483648");
  // The explicit length keeps the bytes after the NUL; asString must return all five, whereas
  // asInt ends its text at a NUL.
  const std::string with_nul("ab\0cd", 5);
  EXPECT_EQ(Str(with_nul).asString(), with_nul);
}

TEST(FormatNumberTest, OnlyNumbersHaveAText) {
  std::string out = "untouched";
  EXPECT_FALSE(Str("1").formatNumber(out));
  EXPECT_FALSE(Null().formatNumber(out));
  // A refused call must leave the caller's string as it was; a successful one replaces the content
  // instead of appending.
  EXPECT_EQ(out, "untouched");
  EXPECT_TRUE(Int(-12).formatNumber(out));
  EXPECT_EQ(out, "-12");
}

// Number texts keep '.' as the decimal point whatever locale the process set.
TEST(NumberTextTest, IgnoresTheProcessLocale) {
  // The POSIX name, then the Windows one.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "German_Germany.1252") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  // The conversions run under the comma locale and their results are kept, so that the C locale is
  // back before any check.
  const std::string printed = Num(2.5).asString();
  const int32_t read = Str("2.5").asInt();
  double parsed = 0;
  const bool whole = Str(" 2.5 ").parseNumber(parsed);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(printed, "2.5");
  EXPECT_EQ(read, 2);
  EXPECT_TRUE(whole);
  EXPECT_EQ(parsed, 2.5);
}

}  // namespace
}  // namespace tessel
