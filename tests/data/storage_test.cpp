// What the storage of values promises: inline and heap strings alike,
// member references that survive insertions, copies that share nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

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

// Keys just past the inline bound are read within their own bytes: each one
// sits in a block of exactly its size, where ASan sees any read past it.
TEST(DataValueStorage, KeysJustPastTheInlineLimitAreReadWithinTheirBytes) {
  const std::string text = "abcdefghijklmnopq";
  for (std::size_t n = 14; n <= 17; ++n) {
    auto exact = std::make_unique<char[]>(n);
    std::memcpy(exact.get(), text.data(), n);
    const std::string_view key(exact.get(), n);
    DataValue table;
    table.member(key) = static_cast<int32_t>(n);
    ASSERT_NE(table.find(key), nullptr) << n;
    EXPECT_EQ(table.find(key)->asInt(), static_cast<int32_t>(n));
    EXPECT_EQ(table.find(text.substr(0, n - 1) + "z"), nullptr) << n;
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

// Keys alike in the bytes the index compares first (8, 14, 16) and apart
// after them: two members, found apart, in byte order, and two tables that
// hold one each are not equal.
TEST(DataValueStorage, KeysAlikeInTheirFirstBytesStayApart) {
  const std::string long_head(40, 'h');
  const std::pair<std::string, std::string> pairs[] = {
      {"abcdefgh1", "abcdefgh2"},                                   // inline, apart in bytes 9-14
      {"abcdefgh1/long/key", "abcdefgh2/long/key"},                 // long, apart at byte 9
      {"abcdefghijklmn1X", "abcdefghijklmn2X"},                     // apart at byte 15
      {"abcdefghijklmno\x7f", "abcdefghijklmno\x80"},               // apart at byte 16, unsigned
      {"abcdefghijklmnop1", "abcdefghijklmnop2"},                   // apart at byte 17
      {long_head + "a", long_head + "b"},                           // apart at the last byte only
      {"abcdefghijklmn", "abcdefghijklmnX"},                        // inline against long
      {"abcdefghijklmnop", std::string("abcdefghijklmnop\0", 17)},  // a proper prefix
  };
  for (const auto& [low, high] : pairs) {
    SCOPED_TRACE(high);
    DataValue table;
    table.member(high) = 2;
    table.member(low) = 1;
    ASSERT_EQ(table.keyCount(), 2);
    EXPECT_EQ(table.membersBegin()->first, low);
    ASSERT_NE(table.find(low), nullptr);
    ASSERT_NE(table.find(high), nullptr);
    EXPECT_EQ(table.find(low)->intValue(), 1);
    EXPECT_EQ(table.find(high)->intValue(), 2);

    DataValue only_low;
    only_low.member(low) = 1;
    DataValue only_high;
    only_high.member(high) = 1;
    EXPECT_EQ(only_low.find(high), nullptr);
    EXPECT_EQ(only_high.find(low), nullptr);
    EXPECT_NE(only_low, only_high);
    EXPECT_NE(only_high, only_low);
  }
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

// Keys in every order a table may meet, in numbers that make the index split
// its leaves and its inner nodes more than once. Some keys are long and share
// their first 14 bytes and more, so that the index must read them to order them.
std::vector<std::string> ManyKeys(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    std::string number = std::to_string(i * 7 % count);
    switch (i % 3) {
      case 0:
        keys.push_back("k" + number);
        break;
      case 1:
        keys.push_back("shared/prefix/long/" + number);
        break;
      default:
        keys.push_back("shared/prefix" + number);  // inline or long, same first bytes
        break;
    }
  }
  return keys;
}

TEST(DataValueStorage, EveryInsertionOrderGivesTheSameTable) {
  std::vector<std::string> keys = ManyKeys(20'000);
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  std::vector<std::string> reverse(sorted.rbegin(), sorted.rend());
  std::vector<std::string> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  // From both ends towards the middle: each key lands beside the last one.
  std::vector<std::string> zigzag;
  for (std::size_t low = 0, high = sorted.size(); low < high;) {
    zigzag.push_back(sorted[low++]);
    if (low < high) zigzag.push_back(sorted[--high]);
  }

  DataValue reference;
  for (const std::string& key : sorted) reference.member(key) = Str(key);
  for (const std::vector<std::string>* order : {&sorted, &reverse, &shuffled, &zigzag, &keys}) {
    DataValue table;
    for (const std::string& key : *order) table.member(key) = Str(key);
    ASSERT_EQ(table.keyCount(), static_cast<int32_t>(sorted.size()));
    EXPECT_EQ(table.members().size(), sorted.size());
    std::size_t at = 0;
    for (const auto& [key, value] : table.members()) {
      ASSERT_EQ(key, sorted[at]) << at;
      EXPECT_EQ(value.stringValue(), sorted[at]);
      ++at;
    }
    EXPECT_EQ(at, sorted.size());
    // Backwards from the end, across every leaf.
    auto it = table.membersEnd();
    for (std::size_t back = sorted.size(); back-- > 0;) {
      --it;
      ASSERT_EQ(it->first, sorted[back]) << back;
    }
    EXPECT_EQ(it, table.membersBegin());
    for (const std::string& key : shuffled) {
      const DataValue* found = table.find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(found->stringValue(), key);
    }
    for (std::string_view absent : {"", "k", "shared/prefix", "shared/prefix/long/", "zz"}) {
      EXPECT_EQ(table.find(absent), nullptr) << absent;
    }
    // Built in another order, the index has another shape; equality and
    // copies do not depend on it.
    EXPECT_EQ(table, reference);
    DataValue copy = table;
    EXPECT_EQ(copy, reference);
    // A second insertion of each key finds the member it made.
    for (const std::string& key : *order) table.member(key) = 1;
    EXPECT_EQ(table.keyCount(), static_cast<int32_t>(sorted.size()));
    EXPECT_NE(table, reference);
  }
}

// A move cannot make a value hold itself: moving a value into one of its own
// members or elements leaves it as it was.
TEST(DataValueStorage, MovingAValueIntoItsOwnMemberOrElementChangesNothing) {
  DataValue v =
      Both({{"a", Int(1)}, {"long key of this table", Str(std::string(40, 'x'))}}, {Str("e")});
  DataValue& member = v.member("b");
  const DataValue before = v;
  member = std::move(v);
  EXPECT_EQ(v, before);
  DataValue& element = v.at(0);
  element = std::move(v);
  EXPECT_EQ(v, before);
  // A table grown past its own block, its members in later blocks.
  for (int32_t i = 0; i < 1000; ++i) v.member("m" + std::to_string(i)) = i;
  const DataValue grown = v;
  v.member("m999") = std::move(v);
  EXPECT_EQ(v, grown);
  // The other way round, a value takes one of its own members.
  DataValue inner = *v.find("long key of this table");
  v = std::move(v.member("long key of this table"));
  EXPECT_EQ(v, inner);
}

// Reads write nothing: threads may read one table at once (ThreadSanitizer
// checks it in its build).
TEST(DataValueStorage, ThreadsReadOneTableAtOnce) {
  DataValue table;
  for (const std::string& key : ManyKeys(10'000)) table.member(key) = Str(key);
  const DataValue& read = table;
  std::vector<std::thread> readers;
  std::vector<int> found(4, 0);
  for (std::size_t t = 0; t < found.size(); ++t) {
    readers.emplace_back([&read, &found, t] {
      for (const auto& [key, value] : read.members()) {
        const DataValue* again = read.find(key);
        if (again == &value && again->stringValue() == key.view()) ++found[t];
      }
      DataValue copy = read;
      if (!(copy == read)) found[t] = -1;
    });
  }
  for (std::thread& reader : readers) reader.join();
  for (int n : found) EXPECT_EQ(n, 10'000);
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
