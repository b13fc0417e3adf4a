// What the storage of values promises: inline and heap strings alike,
// member references that survive insertions, copies that share nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

TEST(DataValueStorage, StaysSixteenBytes) {
  static_assert(sizeof(DataValue) == 16);
}

// Lengths on both sides of the inline limit, NULs and high bytes included.
TEST(DataValueStorage, StringsOfEveryLengthAroundTheInlineLimit) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 37 % 256);
    DataValue v = bytes;
    EXPECT_EQ(v.type(), DataType::string);
    EXPECT_EQ(v.stringValue(), bytes) << length;
    DataValue copy = v;
    DataValue moved = std::move(copy);
    EXPECT_EQ(moved.stringValue(), bytes) << length;
    EXPECT_EQ(moved, v);
    v = "other";
    EXPECT_EQ(moved.stringValue(), bytes) << length;

    DataValue table;
    table.member(bytes) = static_cast<int32_t>(length);
    table.member(bytes + "x") = -1;
    EXPECT_EQ(table.find(bytes)->intValue(), static_cast<int32_t>(length));
    EXPECT_EQ(table.membersBegin()->first, bytes);
  }
}

TEST(DataValueStorage, SelfAssignmentOfItsOwnBytes) {
  DataValue short_text = "short";
  short_text = short_text.stringValue();
  EXPECT_EQ(short_text, Str("short"));
  DataValue long_text = std::string(50, 'L');
  long_text = long_text.stringValue().substr(10);
  EXPECT_EQ(long_text, Str(std::string(40, 'L')));
}

// Keys that share their first eight bytes, or differ only past them, still
// sort by unsigned bytes with a proper prefix first.
TEST(DataValueStorage, KeysSharingLongPrefixesKeepByteOrder) {
  const std::vector<std::string> sorted = {"",           std::string(1, '\0'),
                                           "abcdefgh",   std::string("abcdefgh\0", 9),
                                           "abcdefghA",  "abcdefgha",
                                           "abcdefghab", "abcdefgh\xff",
                                           "abcdefgi",   "b",
                                           "\x80",       "\xff\xff\xff\xff\xff\xff\xff\xff\xff"};
  DataValue table;
  for (std::size_t i = sorted.size(); i-- > 0;) table.member(sorted[i]) = static_cast<int32_t>(i);
  ASSERT_EQ(table.keyCount(), static_cast<int32_t>(sorted.size()));
  std::size_t at = 0;
  for (const auto& [key, value] : table.members()) {
    EXPECT_EQ(key, sorted[at]) << at;
    EXPECT_EQ(value.intValue(), static_cast<int32_t>(at));
    ++at;
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ASSERT_NE(table.find(sorted[i]), nullptr) << i;
    EXPECT_EQ(table.find(sorted[i])->intValue(), static_cast<int32_t>(i));
  }
  EXPECT_EQ(table.find("abcdefg"), nullptr);
  EXPECT_EQ(table.find("abcdefghb"), nullptr);
}

// Host code may hold a member while it adds others to the same table.
TEST(DataValueStorage, MemberReferencesSurviveInsertions) {
  DataValue q;
  DataValue& ctx = q.member("Context");
  q.member("Other") = 1;
  ctx.member("Type") = "Share";
  EXPECT_EQ(q.find("Context")->find("Type")->stringValue(), "Share");

  DataValue table;
  std::vector<DataValue*> held;
  std::vector<const DataKey*> keys;
  for (int32_t i = 0; i < 5000; ++i) {
    // Keys in an order that puts each new one between the old ones.
    std::string key = "k" + std::to_string((i * 7919) % 5000);
    DataValue& value = table.member(key);
    value = i;
    held.push_back(&value);
    keys.push_back(&table.membersBegin()->first);
    for (std::size_t j = held.size() - 1; j > 0 && j + 64 > held.size(); --j) {
      EXPECT_EQ(held[j - 1]->intValue(), static_cast<int32_t>(j - 1));
    }
  }
  for (int32_t i = 0; i < 5000; ++i) {
    EXPECT_EQ(held[static_cast<std::size_t>(i)]->intValue(), i);
    EXPECT_EQ(held[static_cast<std::size_t>(i)],
              table.find("k" + std::to_string((i * 7919) % 5000)));
  }
  EXPECT_EQ(*keys.back(), "k0");
}

TEST(DataValueStorage, CopiesShareNothing) {
  DataValue source = DataValue::table(
      {{"long", std::string(64, 'x')}, {"short", "s"}, {"nested", DataValue::table({{"a", 1}})}});
  DataValue copy = source;
  EXPECT_EQ(copy, source);
  EXPECT_NE(copy.find("long")->stringValue().data(), source.find("long")->stringValue().data());
  EXPECT_NE(copy.find("nested"), source.find("nested"));
  copy.member("nested").member("a") = 2;
  copy.member("added") = true;
  EXPECT_EQ(source.find("nested")->find("a")->intValue(), 1);
  EXPECT_FALSE(source.contains("added"));
  // A copy grows like any table.
  for (int32_t i = 0; i < 100; ++i) copy.member("m" + std::to_string(i)) = i;
  EXPECT_EQ(copy.keyCount(), 104);
  EXPECT_EQ(copy.find("m50")->intValue(), 50);
}

}  // namespace
}  // namespace tessel
