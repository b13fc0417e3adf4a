// Every allocation of the DataValue operations made to fail in turn: the
// failure comes out as std::bad_alloc, nothing leaks, and every value the
// caller holds is either as it was or a whole value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/failing_allocator.h"
#include "support/in_block.h"
#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

// Longer than any small-string buffer, so every string allocates.
std::string Long(std::string_view tag) {
  return std::string(tag) + std::string(40, '#');
}

// Both parts, long keys and strings, and nesting deep enough that a copy
// goes through its work list.
DataValue Rich() {
  DataValue v = Both({{Long("text"), Str(Long("value"))},
                      {"n", Int(7)},
                      {Long("inner"), Obj({{Long("k"), List({Str(Long("e")), Num(2.5)})}})}},
                     {Str(Long("first")), Null(), Bool(true)});
  DataValue* cursor = &v.member(Long("deep"));
  for (int i = 0; i < 12; ++i) cursor = (i % 2 == 0) ? &cursor->at(1) : &cursor->member(Long("d"));
  *cursor = Str(Long("leaf"));
  return v;
}

void ExpectClean(const WalkReport& report, const char* operation) {
  EXPECT_GT(report.points, 0u) << operation << " made no allocation";
  EXPECT_TRUE(report.swallowed.empty()) << operation << ": a failure did not propagate";
  for (auto [point, difference] : report.unbalanced) {
    ADD_FAILURE() << operation << ": failure at allocation " << point << " left " << difference
                  << " blocks behind";
  }
  std::cout << "[ points   ] " << operation << ": " << report.points << " allocation points\n";
}

struct CopyState {
  DataValue source = Rich();
  DataValue snapshot = Rich();
  DataValue* copy = nullptr;
  ~CopyState() { delete copy; }
};

TEST(DataValueAllocationFailure, CopyConstructionReleasesWhatItBuilt) {
  auto report = WalkAllocationFailures([] { return CopyState(); },
                                       [](CopyState& s) { s.copy = new DataValue(s.source); },
                                       [](CopyState& s, bool threw) {
                                         EXPECT_TRUE(s.source == s.snapshot);
                                         if (!threw) {
                                           ASSERT_NE(s.copy, nullptr);
                                           EXPECT_TRUE(*s.copy == s.source);
                                         }
                                       });
  ExpectClean(report, "copy construction");
}

struct AssignState {
  DataValue source = Rich();
  DataValue target = Obj({{Long("old"), List({Str(Long("x")), Int(1)})}});
  DataValue target_before = target;
};

TEST(DataValueAllocationFailure, CopyAssignmentLeavesTheTargetAsItWas) {
  auto report = WalkAllocationFailures(
      [] { return AssignState(); }, [](AssignState& s) { s.target = s.source; },
      [](AssignState& s, bool threw) {
        EXPECT_TRUE(s.source == Rich());
        EXPECT_TRUE(s.target == (threw ? s.target_before : s.source));
      });
  ExpectClean(report, "copy assignment");
}

TEST(DataValueAllocationFailure, AssigningAValueOneOfItsOwnMembers) {
  auto report = WalkAllocationFailures([] { return Rich(); },
                                       [](DataValue& v) { v = v.member(Long("inner")); },
                                       [](DataValue& v, bool threw) {
                                         DataValue expected = Rich();
                                         if (!threw)
                                           expected = DataValue(*Rich().find(Long("inner")));
                                         EXPECT_TRUE(v == expected);
                                       });
  ExpectClean(report, "assignment from an own member");
}

TEST(DataValueAllocationFailure, NewMemberLeavesTheKeyedPartAsItWas) {
  auto report = WalkAllocationFailures(
      [] { return Rich(); }, [](DataValue& v) { v.member(Long("fresh")) = Str(Long("new")); },
      [](DataValue& v, bool threw) {
        DataValue expected = Rich();
        if (!threw) {
          expected.member(Long("fresh")) = Str(Long("new"));
        } else if (v.find(Long("fresh")) != nullptr) {
          // The member was made; only the string assigned to it failed.
          expected.member(Long("fresh"));
        }
        EXPECT_TRUE(v == expected);
      });
  ExpectClean(report, "member insertion");
}

// Tables whose next member makes the index grow: the first leaf outgrowing
// its room, a full leaf splitting, and a split that reaches a full root and
// makes a new one (64 x 64 members in key order fill every node).
TEST(DataValueAllocationFailure, IndexGrowthLeavesTheTableAsItWas) {
  for (int members : {4, 64, 64 * 64}) {
    auto table = [members] {
      DataValue v;
      for (int i = 0; i < members; ++i) v.member(Long("m") + std::to_string(100000 + i * 2)) = i;
      return v;
    };
    // Between the first two keys: the split is in the first leaf.
    const std::string key = Long("m") + "100001";
    auto report = WalkAllocationFailures(
        table, [&key](DataValue& v) { v.member(key) = Str(Long("new")); },
        [&](DataValue& v, bool threw) {
          DataValue expected = table();
          if (!threw) {
            expected.member(key) = Str(Long("new"));
          } else if (v.find(key) != nullptr) {
            expected.member(key);  // made; only the string assigned to it failed
          }
          EXPECT_TRUE(v == expected) << members;
          EXPECT_EQ(v.members().size(), static_cast<std::size_t>(expected.keyCount()));
        });
    ExpectClean(report, "index growth");
  }
}

uint64_t AllocationsOf(const std::function<void()>& operation) {
  ArmAllocationFailure(std::numeric_limits<uint64_t>::max());
  operation();
  uint64_t made = AllocationsSinceArm();
  DisarmAllocationFailure();
  return made;
}

// Short keys and integers allocate nothing of their own, so what is counted
// is the table's storage.
TEST(DataValueAllocationFailure, ATableOfKnownSizeIsOneAllocation) {
  for (int members : {1, 7, 64, 65, 5000}) {
    std::vector<int> order(static_cast<std::size_t>(members));
    for (int i = 0; i < members; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    DataValue source;
    for (int i : order) source.member("k" + std::to_string(i)) = i;
    DataValue* copy = nullptr;
    EXPECT_EQ(AllocationsOf([&] { copy = new DataValue(source); }), 2u) << members;  // and `new`
    EXPECT_TRUE(*copy == source);
    delete copy;

    // Room made in a new table, and in one that has members already.
    DataValue reserved;
    reserved.reserveMembers(static_cast<uint32_t>(members));
    DataValue grown = Obj({{"a", Int(1)}, {"b", Int(2)}, {"c", Int(3)}, {"d", Int(4)}});
    grown.reserveMembers(static_cast<uint32_t>(members));
    EXPECT_EQ(AllocationsOf([&] {
                for (int i = 0; i < members; ++i) {
                  reserved.member("k" + std::to_string(100000 + i));
                  grown.member("k" + std::to_string(100000 + i));
                }
              }),
              0u)
        << members;
  }
  EXPECT_EQ(AllocationsOf([] {
              DataValue made = DataValue::table({{"b", 1}, {"a", 2}, {"c", DataValue()}});
            }),
            1u);
}

// The blocks of a table grow with it: a tenfold table takes a few more.
TEST(DataValueAllocationFailure, TableStorageTakesLogarithmicallyManyBlocks) {
  for (int members : {1'000, 10'000, 100'000}) {
    std::vector<std::string> keys;
    for (int i = 0; i < members; ++i) keys.push_back("k" + std::to_string(i));
    std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
    DataValue table;
    uint64_t made = AllocationsOf([&] {
      for (const std::string& key : keys) table.member(key) = 1;
    });
    EXPECT_LE(made, static_cast<uint64_t>(2 * std::log2(members) + 4)) << members;
  }
}

// Erasing and clearing allocate nothing; the storage an erase gives back is
// what the next insertions take, so a table that members pass through keeps
// its size in storage, however many pass (ten times as many cycles, no more
// blocks).
TEST(DataValueAllocationFailure, ErasingAllocatesNothingAndItsStorageIsReused) {
  for (int members : {100, 5'000}) {
    DataValue table;
    for (int i = 0; i < members; ++i) table.member("k" + std::to_string(i)) = Str(Long("v"));
    std::vector<std::string> keys;
    for (int i = 0; i < members; ++i) keys.push_back("k" + std::to_string(i));
    std::shuffle(keys.begin(), keys.end(), std::mt19937(9));
    ArmAllocationFailure(1);
    for (std::size_t i = 0; i < keys.size() / 2; ++i) table.erase(keys[i]);
    EXPECT_FALSE(DisarmAllocationFailure()) << members;

    // Short keys and integers: only the table's storage could allocate.
    int next = members;
    auto cycles = [&](int count) {
      return AllocationsOf([&] {
        for (int cycle = 0; cycle < count; ++cycle) {
          for (int i = 0; i < 64; ++i) table.member("n" + std::to_string(next + i)) = i;
          for (int i = 0; i < 64; ++i) table.erase("n" + std::to_string(next + i));
          next += 64;
        }
      });
    };
    cycles(1);  // the first may take room for what grows past the erased ones
    EXPECT_EQ(cycles(100), 0u) << members;
    EXPECT_EQ(cycles(1'000), 0u) << members;
    int64_t live = LiveAllocations();
    DataValue cleared = table;
    ArmAllocationFailure(1);
    cleared.clear();
    EXPECT_FALSE(DisarmAllocationFailure());
    EXPECT_EQ(LiveAllocations(), live + 1);  // the cleared copy holds its node alone
  }
}

// A key that fails to store in the storage of an erased member leaves that
// storage free for the next one.
TEST(DataValueAllocationFailure, NewMemberInErasedStorageLeavesTheTableAsItWas) {
  auto prepare = [] {
    DataValue v = Rich();
    v.member(Long("gone")) = 1;
    v.erase(Long("gone"));
    return v;
  };
  auto report = WalkAllocationFailures(
      prepare, [](DataValue& v) { v.member(Long("fresh")) = Str(Long("new")); },
      [](DataValue& v, bool threw) {
        DataValue expected = Rich();
        if (!threw) {
          expected.member(Long("fresh")) = Str(Long("new"));
        } else if (v.find(Long("fresh")) != nullptr) {
          expected.member(Long("fresh"));
        }
        EXPECT_TRUE(v == expected);
        // The free storage still takes members.
        v.member(Long("after")) = 2;
        v.member(Long("after2")) = 3;
        EXPECT_EQ(v.find(Long("after"))->intValue(), 2);
        EXPECT_EQ(v.find(Long("after2"))->intValue(), 3);
      });
  ExpectClean(report, "member insertion into erased storage");
}

TEST(DataValueAllocationFailure, SequenceGrowthLeavesTheElementsAsTheyWere) {
  // A full sequence: appending must move every element to new storage.
  auto full = [] {
    DataValue v = Rich();
    while (v.capacity() > static_cast<uint32_t>(v.size())) v.at(v.size()) = Str(Long("pad"));
    return v;
  };
  auto report = WalkAllocationFailures(
      full, [](DataValue& v) { v.at(static_cast<uint32_t>(v.size()) + 5) = Int(1); },
      [&full](DataValue& v, bool threw) {
        DataValue expected = full();
        if (!threw) expected.at(static_cast<uint32_t>(expected.size()) + 5) = Int(1);
        EXPECT_TRUE(v == expected);
      });
  ExpectClean(report, "sequence growth");
}

TEST(DataValueAllocationFailure, AccessOnAStringIsTheStringOrAWholeArray) {
  auto report = WalkAllocationFailures([] { return Str(Long("text")); },
                                       [](DataValue& v) { v.at(3) = Str(Long("e")); },
                                       [](DataValue& v, bool threw) {
                                         if (!threw) {
                                           EXPECT_EQ(v.size(), 4);
                                           EXPECT_EQ(v.element(3)->stringValue(), Long("e"));
                                           return;
                                         }
                                         // Either nothing happened, or the value became an array
                                         // (its text released, as any access does) and the growth
                                         // after that failed.
                                         if (v.isArray()) {
                                           EXPECT_EQ(v.keyCount(), 0);
                                           EXPECT_TRUE(v.size() == 0 || v.size() == 4);
                                         } else {
                                           EXPECT_TRUE(v == Str(Long("text")));
                                         }
                                       });
  ExpectClean(report, "access on a string");
}

TEST(DataValueAllocationFailure, StringAssignmentOverAnArrayKeepsTheArray) {
  auto report =
      WalkAllocationFailures([] { return Rich(); }, [](DataValue& v) { v = Long("now a string"); },
                             [](DataValue& v, bool threw) {
                               EXPECT_TRUE(v == (threw ? Rich() : Str(Long("now a string"))));
                             });
  ExpectClean(report, "string assignment");
}

TEST(DataValueAllocationFailure, ReadingsLeaveTheValueAlone) {
  struct State {
    DataValue text = Str(Long("12"));
    DataValue number = Num(1.0 / 3);
    std::string read;
  };
  auto report = WalkAllocationFailures(
      [] { return State(); }, [](State& s) { s.read = s.text.asString() + s.number.asString(); },
      [](State& s, bool threw) {
        EXPECT_TRUE(s.text == Str(Long("12")));
        EXPECT_TRUE(s.number == Num(1.0 / 3));
        if (!threw) {
          EXPECT_EQ(s.read, Long("12") + "0.33333333333333");
        }
      });
  ExpectClean(report, "readings");
}

TEST(DataValueAllocationFailure, DeepCopyOfAThousandLevels) {
  auto deep = [] {
    DataValue v;
    DataValue* cursor = &v;
    for (int i = 0; i < 1000; ++i) cursor = (i % 2 == 0) ? &cursor->member("a") : &cursor->at(0);
    *cursor = Str(Long("bottom"));
    return v;
  };
  struct State {
    DataValue source;
    DataValue target;
  };
  auto report = WalkAllocationFailures(
      [&deep] {
        return State{deep(), Str(Long("before"))};
      },
      [](State& s) { s.target = s.source; },
      [&deep](State& s, bool threw) {
        if (threw) {
          EXPECT_TRUE(s.target == Str(Long("before")));
        } else {
          EXPECT_TRUE(s.target == deep());
        }
      });
  ExpectClean(report, "deep copy");
}

// ---- Values made in one block ----------------------------------------------

// Data of `members` members, a third of them long strings under long keys.
DataValue DataOf(int members) {
  DataValue data;
  for (int i = 0; i < members; ++i) {
    if (i % 3 == 0) {
      data.member(Long("k" + std::to_string(i))) = Str(Long("v"));
    } else {
      data.member("k" + std::to_string(i)) = i;
    }
  }
  data.member("nested") = List({Str(Long("e")), Obj({{"x", Int(1)}})});
  return data;
}

// One allocation however large the copy, and bytes in step with it: x10
// members, at most x10 bytes.
// What a level of a deep value costs a copy, in bytes asked of the heap:
// a level of one element its 16 bytes, one of one member its 40 (in glibc's
// chunks of 32 and 48 bytes), the same at every depth, x10 apart.
TEST(DataValueAllocationFailure, ALevelOfOneThingCostsItsCellAlone) {
  struct Shape {
    const char* what;
    uint64_t bytes_per_level;
    DataValue& (*step)(DataValue&, int);
  };
  const Shape shapes[] = {
      {"[[[...]]]", 16, [](DataValue& v, int) -> DataValue& { return v.at(0); }},
      {"{\"a\": {\"a\": ...}}", 40, [](DataValue& v, int) -> DataValue& { return v.member("a"); }},
      {"{\"a\": [{\"a\": [...]}]}", 28,
       [](DataValue& v, int level) -> DataValue& { return level % 2 ? v.at(0) : v.member("a"); }},
  };
  for (const Shape& shape : shapes) {
    for (int levels : {1'000, 10'000, 100'000}) {
      DataValue deep;
      DataValue* cursor = &deep;
      for (int level = 0; level < levels; ++level) cursor = &shape.step(*cursor, level);
      *cursor = 1;
      ArmAllocationFailure(std::numeric_limits<uint64_t>::max());
      DataValue copy = deep;
      const uint64_t bytes = BytesSinceArm();
      DisarmAllocationFailure();
      EXPECT_TRUE(copy == deep);
      EXPECT_LE(bytes, shape.bytes_per_level * static_cast<uint64_t>(levels) + 4096)
          << shape.what << ", " << levels << " levels";
    }
  }
}

TEST(DataValueAllocationFailure, AValueInABlockIsOneAllocation) {
  uint64_t bytes[3] = {};
  int at = 0;
  for (int members : {10, 100, 1000}) {
    const DataValue data = DataOf(members);
    DataValue made;
    const std::string text = Long("text");
    ArmAllocationFailure(std::numeric_limits<uint64_t>::max());
    made = InBlock(data, text);
    EXPECT_EQ(AllocationsSinceArm(), 1u) << members;
    bytes[at++] = BytesSinceArm();
    DisarmAllocationFailure();
    EXPECT_TRUE(made == Obj({{"a", data}, {"b", Str(text)}, {"c", Int(3)}})) << members;
  }
  // At most in proportion, and a bounded cost per member added (its slot,
  // its member, a third of them a long key and a long string).
  const uint64_t added[] = {0, 90, 900};
  for (int i = 1; i < 3; ++i) {
    EXPECT_LE(bytes[i], 10 * bytes[i - 1]) << bytes[i - 1] << " then " << bytes[i];
    EXPECT_LE((bytes[i] - bytes[i - 1]) / added[i], 128u) << bytes[i - 1] << " then " << bytes[i];
  }
}

// Failing allocations while a value made in a block is made and then
// changed: the value is as it was or changed whole, and every block comes
// back (what grows past the block's room has storage of its own).
TEST(DataValueAllocationFailure, AValueInABlockChangesAsAnyOther) {
  struct Change {
    const char* what;
    void (*run)(DataValue&);
  };
  const Change changes[] = {
      {"making it", [](DataValue& v) { v = InBlock(Rich(), Long("t")); }},
      {"a new member in the copy", [](DataValue& v) { v.member("a").member(Long("fresh")) = 1; }},
      {"a member in an empty nested table",
       [](DataValue& v) {
         v.member("a").member(Long("inner")).member(Long("k")).member(Long("m")) = 1;
       }},
      {"an element behind the copy's", [](DataValue& v) { v.member("a").append(Str(Long("e"))); }},
      {"room for members", [](DataValue& v) { v.member("a").reserveMembers(5000); }},
      {"a copy of it", [](DataValue& v) { v = DataValue(v); }},
      {"a copy into it", [](DataValue& v) { v.member("b") = v.member("a"); }},
  };
  for (const Change& change : changes) {
    auto fresh = [] { return InBlock(Rich(), Long("t")); };
    auto report = WalkAllocationFailures(
        [&] { return fresh(); }, [&](DataValue& v) { change.run(v); },
        [&](DataValue& v, bool threw) {
          DataValue expected = fresh();
          if (!threw) change.run(expected);
          EXPECT_TRUE(v == expected) << change.what << (threw ? " (failed)" : "");
        });
    ExpectClean(report, change.what);
  }
}

}  // namespace
}  // namespace tessel
