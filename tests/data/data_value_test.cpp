/*
 * Checks how a DataValue changes kind, grows, copies, moves and compares. Array values have two
 * independent parts, a sequence counted by size() and keyed members counted by keyCount(), and
 * many tests check that work on one part leaves the other alone. Calls such as at() and member()
 * create what they name and may turn a scalar into an array, while find(), element() and the
 * iterators only look. Expected values are built with the support helpers and compared with ==, so
 * the equality test near the end underpins the others.
 */
#include "tessel/data_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/values.h"

namespace tessel {
namespace {

using namespace tessel::testing;

// Returns the keys in the order the member iterators visit them, so a comparison with the result
// checks the order as well as the set of keys.
std::vector<std::string> KeysOf(const DataValue& v) {
  std::vector<std::string> keys;
  for (auto it = v.membersBegin(); it != v.membersEnd(); ++it) keys.push_back(it->first.str());
  return keys;
}

TEST(DataValueTest, DefaultValueIsNull) {
  DataValue v;
  EXPECT_EQ(v.type(), DataType::null);
  EXPECT_TRUE(v.isNull());
  EXPECT_FALSE(v.isArray());
  EXPECT_EQ(v.size(), 0);
  EXPECT_EQ(v.keyCount(), 0);
}

TEST(DataValueTest, TagsHaveTheirSharedNumbers) {
  EXPECT_EQ(static_cast<uint32_t>(DataType::null), 0u);
  EXPECT_EQ(static_cast<uint32_t>(DataType::boolean), 1u);
  EXPECT_EQ(static_cast<uint32_t>(DataType::integer), 2u);
  EXPECT_EQ(static_cast<uint32_t>(DataType::number), 3u);
  EXPECT_EQ(static_cast<uint32_t>(DataType::string), 4u);
  EXPECT_EQ(static_cast<uint32_t>(DataType::array), 5u);
}

TEST(DataValueTest, ScalarsHaveNoPartsAndInspectionChangesNothing) {
  for (const DataValue& scalar : {Str("abc"), Int(7), Num(2.5), Bool(true)}) {
    // The copy is inspected and the original kept as the reference, so the last check shows that
    // none of the calls converted the value to an array.
    DataValue v = scalar;
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.keyCount(), 0);
    EXPECT_EQ(v.begin(), v.end());
    EXPECT_EQ(v.membersBegin(), v.membersEnd());
    EXPECT_EQ(v.find("a"), nullptr);
    EXPECT_EQ(v, scalar);
  }
}

TEST(DataValueTest, AssignmentsPickTheirKind) {
  DataValue v;
  v = "text literal";
  EXPECT_EQ(v.type(), DataType::string);
  EXPECT_EQ(v.stringValue(), "text literal");
  v = true;
  EXPECT_EQ(v.type(), DataType::boolean);
  v = 42;
  EXPECT_EQ(v.type(), DataType::integer);
  EXPECT_EQ(v.intValue(), 42);
  v = 0.5;
  EXPECT_EQ(v.type(), DataType::number);
  // The explicit length carries the NUL byte into the string; the bare literal, read as a C
  // string, would end after "a".
  v = std::string("a\0b", 3);
  EXPECT_EQ(v.stringValue(), std::string("a\0b", 3));
  // A null character pointer gives an empty string, not a null value.
  v = static_cast<const char*>(nullptr);
  EXPECT_EQ(v.type(), DataType::string);
  EXPECT_EQ(v.stringValue(), "");
}

TEST(DataValueTest, AtTurnsAScalarIntoAnArray) {
  DataValue v = Str("abc");
  // The text is dropped, not kept as the first element: the new array holds a single null.
  DataValue& first = v.at(0);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(v.isArray());
  EXPECT_EQ(v.size(), 1);
  EXPECT_EQ(v.keyCount(), 0);
}

TEST(DataValueTest, AtGrowsWithNullsAndReadsInRange) {
  DataValue v;
  v.ensureArray();
  // Writing index 2 of an empty sequence makes three elements; the skipped indexes 0 and 1 are
  // filled with nulls.
  v.at(2) = 9;
  ASSERT_EQ(v.size(), 3);
  EXPECT_TRUE(v.element(0)->isNull());
  EXPECT_TRUE(v.element(1)->isNull());
  EXPECT_EQ(v.element(2)->intValue(), 9);
  EXPECT_EQ(v.element(3), nullptr);  // size() is one past the last element
  // Members are not reachable by index: a table with one member still has no element 0.
  EXPECT_EQ(Obj({{"k", Int(1)}}).element(0), nullptr);

  DataValue five = List({Int(0), Int(1), Int(2), Int(3), Int(4)});
  EXPECT_EQ(five.at(1).intValue(), 1);
  EXPECT_EQ(five.size(), 5);
  five.at(5) = 5;  // index == size appends
  EXPECT_EQ(five.size(), 6);
}

TEST(DataValueTest, AtPastTheLimitThrowsAndKeepsTheSequence) {
  // Index i needs i + 1 elements, so kMaxElements is the first index refused. For the largest
  // uint32_t that sum would wrap to 0 in 32 bits, so the limit has to hold there too.
  for (uint32_t index : {DataValue::kMaxElements, std::numeric_limits<uint32_t>::max()}) {
    DataValue list = List({Int(1), Int(2), Int(3)});
    EXPECT_THROW(list.at(index), std::length_error);
    EXPECT_EQ(list, List({Int(1), Int(2), Int(3)}));

    DataValue text = Str("gone");
    // The exception does not undo the change of kind: the text is gone and an empty array remains.
    // Only a value that was already an array comes through unchanged.
    EXPECT_THROW(text.at(index), std::length_error);
    EXPECT_TRUE(text.isArray());
    EXPECT_EQ(text.size(), 0);
  }
  DataValue v;
  EXPECT_NO_THROW(v.at(0));
}

// Room up to exactly the member limit is granted (where memory is short the
// allocation fails instead); one member more is refused before anything changes.
TEST(DataValueTest, ReserveMembersUpToTheLimit) {
  DataValue table = Obj({{"a", Int(1)}});
  // The argument counts members to add to those present. With one member already there,
  // kMaxMembers more would make the limit plus one, while kMaxMembers - 1 more reaches it exactly.
  EXPECT_THROW(table.reserveMembers(DataValue::kMaxMembers), std::length_error);
  EXPECT_EQ(table, Obj({{"a", Int(1)}}));
  try {
    table.reserveMembers(DataValue::kMaxMembers - 1);
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(table, Obj({{"a", Int(1)}}));
}

// A full sequence grows to its capacity plus half of it, rounded down, or to the required count if
// that is larger. From 1, 1 + 0 is too small for two elements, so the count 2 wins; later 9 + 4
// gives 13 and 13 + 6 gives 19.
TEST(DataValueTest, SequenceGrowsByHalfItsCapacityOrToTheRequiredCount) {
  DataValue v;
  std::vector<uint32_t> seen;
  for (uint32_t i = 0; i < 30; ++i) {
    v.at(i);
    // Records a capacity only when it differs from the last one, so the list holds the growth
    // steps and not one entry per element.
    if (seen.empty() || seen.back() != v.capacity()) seen.push_back(v.capacity());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4, 6, 9, 13, 19, 28, 42}));

  DataValue jump;
  jump.at(99);
  EXPECT_EQ(jump.capacity(), 100u);  // the required count beats 0 + 0
  jump.at(100);
  EXPECT_EQ(jump.capacity(), 150u);
  jump.at(400);
  EXPECT_EQ(jump.capacity(), 401u);  // beats 150 + 75
}

TEST(DataValueTest, CopyHasRoomForExactlyItsElements) {
  DataValue v;
  for (uint32_t i = 0; i < 5; ++i) v.at(i) = static_cast<int32_t>(i);
  // Five single steps take the capacity through 1, 2, 3, 4 and 6. The spare slot is needed here:
  // without it the copy's capacity of 5 would prove nothing.
  ASSERT_EQ(v.capacity(), 6u);
  DataValue copy = v;
  EXPECT_EQ(copy.capacity(), 5u);
  EXPECT_EQ(copy, v);
}

TEST(DataValueTest, MemberCreatesOnceAndReadingLeavesANullBehind) {
  DataValue v;
  // member() inserts a null for an absent key even when the caller only reads; find() is the call
  // that leaves the table alone.
  EXPECT_TRUE(v.member("k").isNull());
  EXPECT_TRUE(v.isArray());
  EXPECT_EQ(v.keyCount(), 1);
  EXPECT_EQ(v.size(), 0);
  v.member("k");
  EXPECT_EQ(v.keyCount(), 1);
  // Comparing addresses shows that a literal, a string_view and a std::string with the same bytes
  // reach one and the same member.
  EXPECT_EQ(&v.member("k"), &v.member(std::string_view("k", 1)));
  EXPECT_EQ(&v.member("k"), &v.member(std::string("k")));
  EXPECT_EQ(KeysOf(v), std::vector<std::string>{"k"});
}

TEST(DataValueTest, AMemberAddedToASequenceKeepsItsElements) {
  DataValue v = List({Int(1), Str("two")});
  v.member("k") = 3;
  EXPECT_EQ(v, Both({{"k", Int(3)}}, {Int(1), Str("two")}));
}

TEST(DataValueTest, KeysWithNulBytesAreTheirOwnMembers) {
  DataValue v;
  // Keys are compared over their whole length, so the three bytes "a\0b" and the single byte "a"
  // name different members.
  v.member(std::string_view("a\0b", 3)) = 1;
  v.member("a") = 2;
  EXPECT_EQ(v.keyCount(), 2);
  EXPECT_EQ(v.find(std::string_view("a\0b", 3))->intValue(), 1);
  EXPECT_EQ(v.find("a")->intValue(), 2);
}

TEST(DataValueTest, MembersAreVisitedInUnsignedByteOrder) {
  DataValue v;
  for (const char* key : {"b", "a", "B", "ab", "z", "\xC3\xA9", ""}) v.member(key);
  // The empty key comes first and "ab" follows its prefix "a". The key starting with 0xC3 comes
  // last; compared as signed chars, that byte would be negative and sort before the letters.
  EXPECT_EQ(KeysOf(v), (std::vector<std::string>{"", "B", "a", "ab", "b", "z", "\xC3\xA9"}));
}

TEST(DataValueTest, EnsureArrayDropsFormerContentButKeepsAnArray) {
  DataValue number = Num(3.5);
  number.ensureArray();
  EXPECT_TRUE(number.isArray());
  EXPECT_EQ(number.size(), 0);

  DataValue list = Both({{"k", Int(1)}}, {Int(2)});
  list.ensureArray();
  EXPECT_EQ(list, Both({{"k", Int(1)}}, {Int(2)}));
}

TEST(DataValueTest, CopiesAreDeepAndIndependent) {
  DataValue source = Obj({{"a", Obj({{"b", List({Obj({{"c", Str("deep")}})})}})}});
  DataValue copy = source;
  // Each call in this chain returns a reference into the copy, so the write lands four levels
  // down. If the copy shared any level with the source, the source's leaf would change as well.
  copy.member("a").member("b").at(0).member("c") = "changed";
  copy.member("a").member("new");
  EXPECT_EQ(source.find("a")->find("b")->element(0)->find("c")->stringValue(), "deep");
  EXPECT_EQ(source.find("a")->keyCount(), 1);

  DataValue assigned;
  assigned = source;
  EXPECT_EQ(assigned, source);
  assigned.member("a") = 7;
  EXPECT_EQ(source.find("a")->keyCount(), 1);
}

TEST(DataValueTest, AssigningAnIntegerOverANestedArrayReleasesIt) {
  DataValue v = Obj({{"m", Obj({{"x", List({Int(1)})}})}, {"n", Int(0)}});
  v.member("m") = 7;
  EXPECT_EQ(v.find("m")->type(), DataType::integer);
  EXPECT_EQ(v.keyCount(), 2);
}

TEST(DataValueTest, AValueMayBeAssignedItsOwnMember) {
  DataValue v = Obj({{"inner", Obj({{"x", Int(1)}})}, {"other", Int(2)}});
  // The right-hand side lives inside the value being replaced. Its content must be secured before
  // the old table is released, or the assignment would read freed storage; the move below has the
  // same constraint.
  v = v.member("inner");
  EXPECT_EQ(v, Obj({{"x", Int(1)}}));

  DataValue w = Obj({{"inner", List({Str("s")})}});
  w = std::move(w.member("inner"));
  EXPECT_EQ(w, List({Str("s")}));

  DataValue self = List({Int(1)});
  const DataValue& alias = self;
  self = alias;
  EXPECT_EQ(self, List({Int(1)}));
}

TEST(DataValueTest, MoveLeavesTheSourceNull) {
  DataValue source = Obj({{"k", Str("v")}});
  DataValue moved = std::move(source);
  EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): documented state
  EXPECT_EQ(moved, Obj({{"k", Str("v")}}));
}

TEST(DataValueTest, ResetReleasesEverything) {
  DataValue v = Both({{"a", List({Obj({{"b", Int(1)}})})}}, {Obj({{"c", Int(2)}})});
  v.reset();
  EXPECT_TRUE(v.isNull());
  EXPECT_EQ(v.size(), 0);
  EXPECT_EQ(v.keyCount(), 0);
}

TEST(DataValueTest, EqualityComparesKindPayloadAndBothParts) {
  struct Case {
    DataValue a, b;
    bool equal;
  };
  // Kinds must match before payloads count, so integer 1 differs from number 1.0. NaN is unequal
  // even to NaN. An empty table equals an empty list because both are arrays with no parts, and a
  // member holding null still counts as a member.
  const Case cases[] = {
      {Null(), Null(), true},
      {Int(1), Num(1.0), false},
      {Str("1"), Int(1), false},
      {Bool(true), Bool(true), true},
      {Num(std::numeric_limits<double>::quiet_NaN()), Num(std::numeric_limits<double>::quiet_NaN()),
       false},
      {Str(std::string_view("a\0b", 3)), Str("a"), false},
      {Obj({}), Null(), false},
      {Obj({}), List({}), true},
      {Obj({{"a", Int(1)}}), Obj({{"a", Int(1)}}), true},
      {Obj({{"a", Int(1)}}), Obj({{"b", Int(1)}}), false},
      {List({Int(1), Int(2)}), List({Int(2), Int(1)}), false},
      {Both({{"k", Null()}}, {Int(1)}), Both({{"k", Null()}}, {Int(1)}), true},
      {Both({{"k", Null()}}, {Int(1)}), List({Int(1)}), false},
      {Obj({{"a", List({Obj({{"x", Int(1)}})})}}), Obj({{"a", List({Obj({{"x", Int(2)}})})}}),
       false},
  };
  for (const Case& c : cases) {
    // Each pair is compared in both directions, so a comparison that walks only the left side's
    // parts cannot pass.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(DataValueTest, IterationVisitsElementsInIndexOrder) {
  DataValue v = List({Int(3), Int(1), Int(2)});
  std::vector<int32_t> seen;
  for (const DataValue& e : v) seen.push_back(e.intValue());
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 1, 2}));
}

}  // namespace
}  // namespace tessel
