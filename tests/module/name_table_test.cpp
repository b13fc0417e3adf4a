// The registry's table of meta names: every name found by its bytes, whole or
// in parts, after growth and after a rollback; hashes that spread names of
// one length, whatever their number.

#include "module/store/name_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tessel::internal {
namespace {

// "action000042": names of one length that differ in their last bytes, as
// generated registrations give them.
std::string SameLength(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "action%06d", i);
  return name;
}

TEST(NameTable, FindsEveryNameWholeOrInPartsAndNothingElse) {
  TextPool pool;
  NameTable table;
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back(i % 2 ? SameLength(i) : "Share." + SameLength(i));
  for (uint32_t id = 0; id < names.size(); ++id) {
    ASSERT_EQ(table.Intern(names[id], pool), id);
    ASSERT_EQ(table.Intern(names[id], pool), id) << "a name interned twice keeps its id";
  }
  for (uint32_t id = 0; id < names.size(); ++id) {
    EXPECT_EQ(table.Text(id), names[id]);
    EXPECT_EQ(table.Find(NameInParts::Whole(names[id])), id);
  }
  // A dotted name looked up as key and member, never spelled out.
  const std::string member = SameLength(4);
  NameHasher hasher;
  hasher.Add("Share").Add(".").Add(member);
  EXPECT_EQ(table.Find({"Share", member, true, hasher.Value()}), 4u);
  EXPECT_EQ(table.Find(NameInParts::Whole("action")), NameTable::kNone);
  EXPECT_EQ(table.Find(NameInParts::Whole(SameLength(5000))), NameTable::kNone);
}

// Rolled back to any count, the table finds exactly the names before it,
// and takes new ones again.
TEST(NameTable, RollBackForgetsTheLaterNamesOnly) {
  std::mt19937 random(9);
  for (int round = 0; round < 20; ++round) {
    TextPool pool;
    NameTable table;
    const int count = 1 + static_cast<int>(random() % 3000);
    for (int i = 0; i < count; ++i) table.Intern(SameLength(i), pool);
    const int kept = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    table.RollBack(static_cast<std::size_t>(kept));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kept));
    for (int i = 0; i < count; ++i) {
      const uint32_t want = i < kept ? static_cast<uint32_t>(i) : NameTable::kNone;
      ASSERT_EQ(table.Find(NameInParts::Whole(SameLength(i))), want) << "round " << round;
    }
    EXPECT_EQ(table.Intern(SameLength(count), pool), static_cast<uint32_t>(kept));
  }
}

// Ten times the names of one length, and the longest lookup stays short: the
// slot comes from all of a name's hash, not from its length or first bytes.
TEST(NameTable, NamesOfOneLengthSpreadOverTheSlots) {
  for (int count : {10'000, 100'000}) {
    TextPool pool;
    NameTable table;
    for (int i = 0; i < count; ++i) table.Intern(SameLength(i), pool);
    EXPECT_LE(table.LongestProbe(), 48u) << count << " names";
    // Two to four 4-byte slots and one 16-byte record a name, the records'
    // vector at most twice as long as it is full.
    EXPECT_LE(table.HeapBytes(), static_cast<std::size_t>(count) * 48 + 1024) << count << " names";
  }
}

}  // namespace
}  // namespace tessel::internal
