// Taking members out of a table and emptying values: erase(), clear() and
// empty(), held against a std::map of the same keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/values.h"
#include "tessel/data_value.h"

namespace tessel {
namespace {

using namespace tessel::testing;

// Short keys, long ones and keys that share their first 14 bytes and more,
// so that the index must read members to order them (and its separators are
// such keys too).
std::string KeyOf(int i) {
  switch (i % 3) {
    case 0:
      return "k" + std::to_string(i);
    case 1:
      return "shared/prefix/long/" + std::to_string(i);
    default:
      return "shared/prefix" + std::to_string(i);
  }
}

// The table holds exactly the reference's members, in key order both ways,
// and finds each of them.
void ExpectSame(const DataValue& table, const std::map<std::string, int32_t>& reference) {
  ASSERT_EQ(table.keyCount(), static_cast<int32_t>(reference.size()));
  auto expected = reference.begin();
  for (const auto& [key, value] : table.members()) {
    ASSERT_EQ(key, expected->first);
    ASSERT_EQ(value.intValue(), expected->second);
    ++expected;
  }
  auto backwards = reference.rbegin();
  for (auto it = table.membersEnd(); it != table.membersBegin();) {
    --it;
    ASSERT_EQ(it->first, backwards->first);
    ++backwards;
  }
  for (const auto& [key, value] : reference) {
    const DataValue* found = table.find(key);
    ASSERT_NE(found, nullptr) << key;
    ASSERT_EQ(found->intValue(), value);
  }
}

DataValue TableOf(const std::map<std::string, int32_t>& reference) {
  DataValue table;
  for (const auto& [key, value] : reference) table.member(key) = value;
  return table;
}

// Sizes that keep the index one leaf, make it two levels and three (64 x 64
// members fill two levels).
TEST(DataValueErase, MembersLeaveInAnyOrderAndTheRestStayPut) {
  for (int members : {40, 3'000, 20'000}) {
    std::vector<int> order(static_cast<std::size_t>(members));
    for (int i = 0; i < members; ++i) order[static_cast<std::size_t>(i)] = i;
    std::mt19937 random(static_cast<unsigned>(members));
    std::shuffle(order.begin(), order.end(), random);

    DataValue table;
    std::map<std::string, int32_t> reference;
    std::map<std::string, const DataValue*> held;
    for (int i : order) {
      DataValue& value = table.member(KeyOf(i));
      value = i;
      reference[KeyOf(i)] = i;
      held[KeyOf(i)] = &value;
    }
    table.append("an element");  // erase leaves the sequence alone

    // The first, the last and a middle key first, then a random half.
    std::vector<std::string> doomed = {reference.begin()->first, reference.rbegin()->first,
                                       std::next(reference.begin(), members / 2)->first};
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < order.size() / 2; ++i) doomed.push_back(KeyOf(order[i]));
    std::size_t erased = 0;
    for (const std::string& key : doomed) {
      std::size_t expected = reference.erase(key);
      ASSERT_EQ(table.erase(key), expected) << key;
      held.erase(key);
      if (++erased % 97 == 0) {
        // Every member left is where it was, with its value.
        for (const auto& [left, at] : held) ASSERT_EQ(table.find(left), at) << left;
      }
    }
    ExpectSame(table, reference);
    for (const auto& [left, at] : held) ASSERT_EQ(table.find(left), at) << left;
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.find(doomed[0]), nullptr);

    // Equality, copies and a table built afresh agree.
    DataValue fresh = TableOf(reference);
    fresh.append("an element");
    EXPECT_TRUE(table == fresh) << members;
    DataValue copy = table;
    EXPECT_TRUE(copy == table);
    ExpectSame(copy, reference);

    // Then everything goes and comes back.
    for (const auto& [key, value] : reference) ASSERT_EQ(table.erase(key), 1u);
    EXPECT_EQ(table.keyCount(), 0);
    EXPECT_TRUE(table.membersBegin() == table.membersEnd());
    EXPECT_TRUE(table == DataValue::list({"an element"}));
    for (const auto& [key, value] : reference) table.member(key) = value;
    EXPECT_TRUE(table == fresh) << members;
    ExpectSame(table, reference);
  }
}

// Keys erased from one end or the other, or in runs, leave leaves and inner
// nodes short at the edges or in the middle; inserting between erasures puts
// the index through splits and merges in turn.
TEST(DataValueErase, InsertingAndErasingInTurnKeepsTheTableWhole) {
  DataValue table;
  std::map<std::string, int32_t> reference;
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 400; ++i) {
      int n = static_cast<int>(random() % 6000);
      table.member(KeyOf(n)) = n;
      reference[KeyOf(n)] = n;
    }
    for (int i = 0; i < 350 && !reference.empty(); ++i) {
      auto victim = round % 3 == 0   ? reference.begin()
                    : round % 3 == 1 ? std::prev(reference.end())
                                     : std::next(reference.begin(),
                                                 static_cast<long>(random() % reference.size()));
      ASSERT_EQ(table.erase(victim->first), 1u);
      reference.erase(victim);
    }
    ExpectSame(table, reference);
  }
}

// Filled in key order or in reverse, a table's index keeps full nodes and
// short ones at the edge it grew from (a leaf of one member alone under an
// inner node of one child, 64 x 64 members into the second level). Erasing
// at either edge then empties such nodes and evens out inner nodes from
// both sides.
TEST(DataValueErase, TablesFilledInOrderAndInReverseLoseTheirEdges) {
  for (const auto& [members, ascending] :
       {std::pair{64 * 64 + 1, false}, std::pair{64 * 64 + 74, true},
        std::pair{64 * 64 + 74, false}}) {
    DataValue table;
    std::map<std::string, int32_t> reference;
    for (int i = 0; i < members; ++i) {
      int n = ascending ? i : members - 1 - i;
      char key[16];
      std::snprintf(key, sizeof key, "m%06d", n);
      table.member(key) = n;
      reference[key] = n;
    }
    for (bool from_the_end : {ascending, !ascending}) {
      for (int i = 0; i < 300; ++i) {
        auto victim = from_the_end ? std::prev(reference.end()) : reference.begin();
        ASSERT_EQ(table.erase(victim->first), 1u) << victim->first;
        reference.erase(victim);
        if (i % 10 == 0) ExpectSame(table, reference);
      }
    }
    ExpectSame(table, reference);
    DataValue copy = table;
    EXPECT_TRUE(copy == TableOf(reference));
  }
}

TEST(DataValueErase, AbsentKeysAndOtherKindsChangeNothing) {
  DataValue table = Obj({{"a", Int(1)}, {"b", Int(2)}});
  EXPECT_EQ(table.erase("c"), 0u);
  EXPECT_EQ(table.erase(""), 0u);
  EXPECT_EQ(table.erase("a"), 1u);
  EXPECT_EQ(table.erase("a"), 0u);
  EXPECT_TRUE(table == Obj({{"b", Int(2)}}));

  for (const DataValue& scalar :
       {Null(), Bool(true), Int(3), Num(2.5), Str("a"), Str(std::string(40, 'x'))}) {
    DataValue v = scalar;
    EXPECT_EQ(v.erase("a"), 0u);
    EXPECT_TRUE(v == scalar);
    EXPECT_EQ(v.type(), scalar.type());
  }
  DataValue list = List({Int(1), Int(2)});
  EXPECT_EQ(list.erase("0"), 0u);
  EXPECT_TRUE(list == List({Int(1), Int(2)}));
}

// A member's value is released with it, however deep; its key may be the
// text that names it.
TEST(DataValueErase, ReleasesTheMembersValueAndKey) {
  DataValue table;
  DataValue* cursor = &table.member(std::string(30, 'd'));
  for (int i = 0; i < 100'000; ++i) cursor = &cursor->member("d");
  *cursor = Str(std::string(50, 's'));
  table.member("kept") = 1;
  std::string key(30, 'd');
  EXPECT_EQ(table.erase(table.membersBegin()->first), 1u);
  EXPECT_TRUE(table == Obj({{"kept", Int(1)}}));
  EXPECT_EQ(table.erase(key), 0u);
}

// A null text is the empty key for every member that takes a key, as for
// member(): nothing reads through the null pointer.
TEST(DataValueErase, ANullTextIsTheEmptyKey) {
  const char* no_text = nullptr;
  DataValue v = DataValue::table({{"", 1}, {"a", 2}});
  EXPECT_TRUE(v.contains(no_text));
  ASSERT_NE(v.find(no_text), nullptr);
  EXPECT_EQ(v.find(no_text)->intValue(), 1);
  EXPECT_EQ(std::as_const(v).find(no_text)->intValue(), 1);
  EXPECT_EQ(v.erase(no_text), 1u);
  EXPECT_FALSE(v.contains(nullptr));
  EXPECT_EQ(v.erase(nullptr), 0u);
  EXPECT_EQ(v, Obj({{"a", Int(2)}}));
}

// Element removal, held against a std::vector: by index, by iterator and
// from the back, on lists of one element (which have a shape of their own)
// and of many, with members beside.
TEST(DataValueErase, ElementsLeaveAsFromAVector) {
  for (int size : {1, 2, 5, 100}) {
    for (bool with_member : {false, true}) {
      DataValue v;
      std::vector<int> model;
      for (int i = 0; i < size; ++i) {
        v.append(i);
        model.push_back(i);
      }
      if (with_member) v.member("m") = "kept";
      std::mt19937 random(static_cast<unsigned>(size));
      while (!model.empty()) {
        auto at = static_cast<uint32_t>(random() % model.size());
        switch (random() % 3) {
          case 0:
            EXPECT_TRUE(v.eraseElement(at));
            model.erase(model.begin() + at);
            break;
          case 1: {
            auto next = v.erase(v.begin() + at);
            model.erase(model.begin() + at);
            EXPECT_EQ(next - v.begin(), at);
            if (at < model.size()) {
              EXPECT_EQ(next->intValue(), model[at]);
            }
            break;
          }
          default:
            v.pop_back();
            model.pop_back();
        }
        ASSERT_EQ(v.size(), static_cast<int32_t>(model.size()));
        for (std::size_t i = 0; i < model.size(); ++i) {
          EXPECT_EQ(v.element(static_cast<uint32_t>(i))->intValue(), model[i]);
        }
      }
      EXPECT_FALSE(v.eraseElement(0));
      v.pop_back();  // on no elements: nothing
      EXPECT_TRUE(v.isArray());
      EXPECT_FALSE(v.hasElements());
      EXPECT_EQ(v.hasMembers(), with_member);
      if (with_member) {
        EXPECT_EQ(v.find("m")->stringValue(), "kept");
      }
    }
  }
}

// Erasing members while walking them: every other member of tables of one,
// two and many members, the rest staying where they were.
TEST(DataValueErase, MembersLeaveWhileTheLoopWalksThem) {
  for (int size : {1, 2, 3, 300}) {
    DataValue v;
    for (int i = 0; i < size; ++i) v.member("k" + std::to_string(1000 + i)) = i;
    std::vector<const DataValue*> kept;
    for (const auto& [key, value] : std::as_const(v).members()) {
      if (value.intValue() % 2 == 1) kept.push_back(&value);
    }
    int visited = 0;
    for (auto it = v.membersBegin(); it != v.membersEnd();) {
      ++visited;
      it = it->second.intValue() % 2 == 0 ? v.erase(it) : std::next(it);
    }
    EXPECT_EQ(visited, size);
    ASSERT_EQ(v.keyCount(), static_cast<int32_t>(kept.size()));
    std::size_t at = 0;
    for (const auto& [key, value] : std::as_const(v).members()) {
      EXPECT_EQ(&value, kept[at++]);  // the same member, where it was
      EXPECT_EQ(value.intValue() % 2, 1);
    }
  }
}

// A copy of each member, as over a std::map.
TEST(DataValueErase, StructuredBindingsCopyMembers) {
  DataValue v = DataValue::table({{"a", 1}, {"long key of many bytes", "x"}});
  std::map<std::string, DataValue> copied;
  for (auto [key, value] : v.members()) {
    value = 0;  // a copy: the table keeps its own
    copied.emplace(key, v.find(key)->asString());
  }
  EXPECT_EQ(v, Obj({{"a", Int(1)}, {"long key of many bytes", Str("x")}}));
  EXPECT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied["long key of many bytes"], Str("x"));
  DataValue result_like = DataValue::table({{"AppID", 1}, {"Data", DataValue::list({1})}});
  EXPECT_FALSE(result_like.hasElements());
  EXPECT_TRUE(result_like.hasMembers());
  EXPECT_TRUE(result_like.find("Data")->hasElements());
}

TEST(DataValueClear, EveryKindBecomesItsEmptyValue) {
  struct Case {
    DataValue before;
    DataValue after;
  };
  const Case cases[] = {
      {Null(), Null()},
      {Bool(true), Bool(false)},
      {Int(-7), Int(0)},
      {Num(2.5), Num(0.0)},
      {Str("short"), Str("")},
      {Str(std::string(40, 'x')), Str("")},
      {List({}), List({})},
      {Both({{"k", Str(std::string(40, 'v'))}}, {Int(1), Obj({{"n", Int(2)}})}), List({})},
  };
  for (const Case& c : cases) {
    DataValue v = c.before;
    v.clear();
    EXPECT_TRUE(v == c.after) << c.before;
    EXPECT_EQ(v.type(), c.after.type()) << c.before;
    EXPECT_TRUE(v.empty()) << c.before;
  }
}

TEST(DataValueClear, AnArrayKeepsItsSequenceStorageAndTakesNewContent) {
  for (int members : {3, 5'000}) {
    DataValue v;
    for (int i = 0; i < 100; ++i) v.append(i);
    for (int i = 0; i < members; ++i) v.member(KeyOf(i)) = i;
    uint32_t capacity = v.capacity();
    v.clear();
    EXPECT_TRUE(v.isArray());
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.keyCount(), 0);
    EXPECT_EQ(v.capacity(), capacity);
    EXPECT_TRUE(v.begin() == v.end());
    EXPECT_TRUE(v.membersBegin() == v.membersEnd());
    EXPECT_EQ(v.find(KeyOf(0)), nullptr);

    std::map<std::string, int32_t> reference;
    for (int i = members; i > 0; --i) {
      v.member(KeyOf(i)) = i;
      reference[KeyOf(i)] = i;
    }
    v.append("again");
    ExpectSame(v, reference);
    EXPECT_EQ(v.size(), 1);
  }
  // A table of known size keeps the room in its own block.
  DataValue copy = DataValue(Obj({{"a", Int(1)}, {"b", Int(2)}}));
  copy.clear();
  copy.member("c") = 3;
  EXPECT_TRUE(copy == Obj({{"c", Int(3)}}));
}

TEST(DataValueEmpty, NoElementsAndNoMembers) {
  struct Case {
    DataValue value;
    bool empty;
  };
  const Case cases[] = {
      {Null(), true},
      {Bool(true), true},
      {Int(1), true},
      {Str("text"), true},  // a string has no elements
      {List({}), true},
      {Obj({}), true},
      {List({Null()}), false},
      {Obj({{"k", Null()}}), false},
      {Both({{"k", Int(1)}}, {Int(2)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.empty(), c.empty) << c.value;

  DataValue v = Obj({{"k", Int(1)}});
  v.erase("k");
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(v.isArray());
}

// The element iterators: random access over the sequence, as pointers were.
TEST(DataValueIterators, ElementsReadAndWriteThroughIterators) {
  DataValue v = List({Int(3), Int(1), Int(2)});
  std::sort(v.begin(), v.end(),
            [](const DataValue& a, const DataValue& b) { return a.intValue() < b.intValue(); });
  EXPECT_TRUE(v == List({Int(1), Int(2), Int(3)}));
  const DataValue& view = v;
  DataValue::ConstIterator first = v.begin();  // a mutable one converts
  EXPECT_TRUE(first == view.begin());
  EXPECT_EQ(view.end() - view.begin(), 3);
  EXPECT_EQ((view.begin() + 2)->intValue(), 3);
  EXPECT_EQ(view.begin()[1].intValue(), 2);
  EXPECT_TRUE(view.begin() < view.end());
  DataValue scalar = 5;
  EXPECT_TRUE(scalar.begin() == scalar.end());
}

}  // namespace
}  // namespace tessel
