// How the configuration file's numbers read.

#include <gtest/gtest.h>

#include "module/entry/attribute_number.h"

namespace tessel::internal {
namespace {

// The loader and the linter of tools/tessel both read numbers with it.
TEST(AttributeNumber, ReadsLikeAtoiWithoutOverflow) {
  struct Case {
    const char* text;
    int32_t value;
    bool whole;
    bool out_of_range;
  };
  const Case cases[] = {
      {"7", 7, true, false},
      {"  42", 42, true, false},
      {"\t\n-13", -13, true, false},
      {" \t-12", -12, true, false},
      {"\v\f\r9", 9, true, false},
      {"+5", 5, true, false},
      {"3 ", 3, false, false},
      {"12abc", 12, false, false},
      {"abc", 0, false, false},
      {"", 0, false, false},
      {"-", 0, false, false},
      {" + 3", 0, false, false},
      {"3.9", 3, false, false},
      {"0x1A", 0, false, false},
      {"2147483647", 2147483647, true, false},
      {"-2147483648", INT32_MIN, true, false},
      // The smallest number's digits, and more after them: out of range.
      {"-21474836480", INT32_MIN, true, true},
      {"-21474836489", INT32_MIN, true, true},
      {"-2147483649", INT32_MIN, true, true},
      {"2147483648", INT32_MAX, true, true},
      {"99999999999999999999999", INT32_MAX, true, true},
      {"-99999999999999999999", INT32_MIN, true, true},
      {"-99999999999999999999999", INT32_MIN, true, true},
  };
  for (const Case& c : cases) {
    AttributeNumber n = ReadAttributeNumber(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.whole, c.whole) << c.text;
    EXPECT_EQ(n.out_of_range, c.out_of_range) << c.text;
  }
}

}  // namespace
}  // namespace tessel::internal
