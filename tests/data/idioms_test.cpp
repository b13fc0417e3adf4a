// The ways of building and reading values that hosts write most: literals,
// conversions, appends, member ranges, comparisons and printing.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "data/rejected_uses.h"
#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

TEST(DataValueIdioms, NestedLiterals) {
  DataValue query = DataValue::table(
      {{"Context", DataValue::table({{"Type", "Share"}, {"Value", DataValue::table({})}})},
       {"Ids", DataValue::list({1, 2.5, true, "three", DataValue()})}});
  EXPECT_EQ(query, Obj({{"Context", Obj({{"Type", Str("Share")}, {"Value", List({})}})},
                        {"Ids", List({Int(1), Num(2.5), Bool(true), Str("three"), Null()})}}));
  // An empty list is an array without elements, not a null value.
  EXPECT_TRUE(DataValue::list({}).isArray());
  EXPECT_EQ(DataValue::list({}).size(), 0);
  // A key given twice keeps its last value.
  EXPECT_EQ(DataValue::table({{"a", 1}, {"a", 2}}), Obj({{"a", Int(2)}}));
}

TEST(DataValueIdioms, ImplicitConversionsOfLiterals) {
  std::string text = "text";
  std::string_view view = "view";
  // Copy-initialising the array elements needs implicit conversions: if one of these constructors
  // became explicit, this line would no longer compile.
  DataValue values[] = {5, 2.5, true, "literal", text, view};
  EXPECT_EQ(values[0], Int(5));
  EXPECT_EQ(values[1], Num(2.5));
  EXPECT_EQ(values[2], Bool(true));
  EXPECT_EQ(values[3], Str("literal"));
  EXPECT_EQ(values[4], Str("text"));
  EXPECT_EQ(values[5], Str("view"));
  // A pointer never becomes a boolean, and null is no text.
  static_assert(!std::is_convertible_v<int*, DataValue>);
  static_assert(!std::is_convertible_v<const void*, DataValue>);
  // This rules out a literal nullptr at compile time. A null const char* variable still has a text
  // type and is accepted.
  static_assert(!std::is_convertible_v<std::nullptr_t, DataValue>);
  static_assert(std::is_convertible_v<char*, DataValue>);
}

// Every integer type assigns without ambiguity: what fits in 32 bits is an
// integer, anything else a number.
template <typename T>
void ExpectIntegerType() {
  // Checks T three ways: a small value, its maximum and its minimum. Which kind to expect is
  // worked out from the range of T, so types whose width depends on the platform, such as long,
  // need no special case.
  DataValue v;
  v = T{7};
  EXPECT_EQ(v, Int(7)) << typeid(T).name();
  DataValue max = std::numeric_limits<T>::max();
  // std::in_range compares the mathematical values, with no sign conversion. For unsigned char the
  // maximum 255 stays an integer; for a 32-bit unsigned, 4294967295 becomes a number.
  if (std::in_range<int32_t>(std::numeric_limits<T>::max())) {
    EXPECT_EQ(max.type(), DataType::integer) << typeid(T).name();
  } else {
    EXPECT_EQ(max.type(), DataType::number) << typeid(T).name();
    // A double has 53 bits of precision, so a 64-bit maximum is rounded when stored. Casting the
    // expected side rounds it the same way: 2^64 - 1 becomes 2^64 on both sides.
    EXPECT_EQ(max.numberValue(), static_cast<double>(std::numeric_limits<T>::max()));
  }
  // For unsigned types the minimum is 0 and so an integer; only signed types wider than 32 bits
  // take the other branch.
  DataValue min = std::numeric_limits<T>::min();
  if (std::in_range<int32_t>(std::numeric_limits<T>::min())) {
    EXPECT_EQ(min.type(), DataType::integer) << typeid(T).name();
  } else {
    EXPECT_EQ(min.type(), DataType::number) << typeid(T).name();
  }
}

TEST(DataValueIdioms, EveryIntegerType) {
  // Plain char cannot join this list: std::in_range does not accept character types, though it
  // does accept signed char and unsigned char.
  ExpectIntegerType<signed char>();
  ExpectIntegerType<unsigned char>();
  ExpectIntegerType<short>();
  ExpectIntegerType<unsigned short>();
  ExpectIntegerType<int>();
  ExpectIntegerType<unsigned>();
  ExpectIntegerType<long>();
  ExpectIntegerType<unsigned long>();
  ExpectIntegerType<long long>();
  ExpectIntegerType<unsigned long long>();
  ExpectIntegerType<int64_t>();
  ExpectIntegerType<std::size_t>();

  DataValue v = 5u;
  EXPECT_EQ(v, Int(5));
  v = 5L;
  EXPECT_EQ(v, Int(5));
  // The next cases sit on the edges of the 32-bit range: 2147483648 is one above the maximum and
  // becomes a number, -2147483648 is the minimum and stays an integer, and -2147483649 is one
  // below it and becomes a number.
  v = uint32_t{2147483648u};
  EXPECT_EQ(v, Num(2147483648.0));
  v = int64_t{-2147483648LL};
  EXPECT_EQ(v, Int(std::numeric_limits<int32_t>::min()));
  v = int64_t{-2147483649LL};
  EXPECT_EQ(v, Num(-2147483649.0));
  v = 1.5f;
  EXPECT_EQ(v, Num(1.5));
}

TEST(DataValueIdioms, KindQuestions) {
  struct Case {
    DataValue value;
    bool boolean, integer, number, string, array;
  };
  // The flags follow the order of the fields in Case, and at most one is true per row. isNumber()
  // is false for the integer 3, and a string of 100 characters is the same kind as a short one.
  const Case cases[] = {{DataValue(), false, false, false, false, false},
                        {true, true, false, false, false, false},
                        {3, false, true, false, false, false},
                        {3.5, false, false, true, false, false},
                        {"short", false, false, false, true, false},
                        {std::string(100, 'x'), false, false, false, true, false},
                        {DataValue::list({}), false, false, false, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.isBoolean(), c.boolean) << c.value;
    EXPECT_EQ(c.value.isInteger(), c.integer) << c.value;
    EXPECT_EQ(c.value.isNumber(), c.number) << c.value;
    EXPECT_EQ(c.value.isString(), c.string) << c.value;
    EXPECT_EQ(c.value.isArray(), c.array) << c.value;
  }
}

TEST(DataValueIdioms, AppendAndContains) {
  DataValue v = "not yet an array";
  // Appending to a string discards the text and starts a new array, so the 1 lands at index 0. The
  // returned reference is to the new element.
  DataValue& first = v.append(1);
  EXPECT_EQ(first, Int(1));
  v.append("two");
  v.append(DataValue::list({3}));
  EXPECT_EQ(v, List({Int(1), Str("two"), List({Int(3)})}));
  // An element of the value itself appends as a copy.
  v.append(*v.element(1));
  // Three elements were there before, so the copy is at index 3. The argument referred into the
  // very sequence being extended, so its value had to survive any growth of the storage.
  EXPECT_EQ(*v.element(3), Str("two"));

  v.member("k") = 1;
  EXPECT_TRUE(v.contains("k"));
  // Keys are case-sensitive.
  EXPECT_FALSE(v.contains("K"));
  EXPECT_FALSE(DataValue(5).contains("k"));
  EXPECT_EQ(v.keyCount(), 1);  // contains() created nothing
}

TEST(DataValueIdioms, MembersWithStructuredBindings) {
  DataValue v = DataValue::table({{"b", 2}, {"a", 1}, {"c", 3}});
  std::string keys;
  int32_t sum = 0;
  for (const auto& [key, value] : v.members()) {
    keys += key.str();
    sum += value.intValue();
  }
  // The members were given as b, a, c; the range yields them in key order.
  EXPECT_EQ(keys, "abc");
  EXPECT_EQ(sum, 6);
  // On a non-const value the range gives access to the stored values, so assigning to the binding
  // changes the table itself, here even from integer to string.
  for (auto& [key, value] : v.members()) value = std::string(key) + "!";
  EXPECT_EQ(v, Obj({{"a", Str("a!")}, {"b", Str("b!")}, {"c", Str("c!")}}));
  EXPECT_EQ(v.members().size(), 3u);
  // A scalar, or an array with elements only, gives an empty range, so callers can loop without
  // checking the kind first.
  EXPECT_TRUE(DataValue(1).members().empty());
  EXPECT_TRUE(DataValue::list({1}).members().empty());
}

TEST(DataValueIdioms, EqualityBothWays) {
  EXPECT_TRUE(DataValue(1) != DataValue(2));
  EXPECT_FALSE(DataValue(1) != DataValue(1));
  EXPECT_TRUE(DataValue("a") == "a");
  // With the literal on the left, it is the literal that has to convert to a DataValue.
  EXPECT_TRUE("a" == DataValue("a"));
  EXPECT_TRUE(DataValue(1) != 1.0);  // an integer is no number
}

TEST(DataValueIdioms, PrintsAsJson) {
  std::ostringstream out;
  out << DataValue::table({{"a", DataValue::list({1, "x"})}});
  // Output is on one line, with a space after each colon and comma.
  EXPECT_EQ(out.str(), "{\"a\": [1, \"x\"]}");
}

}  // namespace
}  // namespace tessel
