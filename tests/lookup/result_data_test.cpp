// What a result item carries as its data.

#include <gtest/gtest.h>

#include "lookup/result_data.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

TEST(MakeResultData, GathersFirstMembersOfTheSequence) {
  struct Case {
    const char* what;
    DataValue value;
    DataValue data;
  };
  const Case cases[] = {
      {"keyed value copied", Both({{"k", Int(1)}}, {Int(9)}), Both({{"k", Int(1)}}, {Int(9)})},
      {"repeated key becomes a list",
       List({Obj({{"a", Int(1)}}), Obj({{"b", Int(2)}}), Obj({{"a", Int(3)}})}),
       Obj({{"a", List({Int(1), Int(3)})}, {"b", Int(2)}})},
      {"keys in any order, each gathered in element order",
       List({Obj({{"c", Int(1)}}), Obj({{"a", Int(2)}}), Obj({{"b", Int(3)}}), Obj({{"a", Int(4)}}),
             Obj({{"c", Int(5)}}), Obj({{"a", Int(6)}})}),
       Obj({{"a", List({Int(2), Int(4), Int(6)})}, {"b", Int(3)}, {"c", List({Int(1), Int(5)})}})},
      {"first value that is a list takes later ones",
       List({Obj({{"a", List({Int(1), Int(2)})}}), Obj({{"a", Int(3)}})}),
       Obj({{"a", List({Int(1), Int(2), Int(3)})}})},
      {"first value that is a table is wrapped",
       List({Obj({{"a", Obj({{"x", Int(1)}})}}), Obj({{"a", Int(3)}})}),
       Obj({{"a", List({Obj({{"x", Int(1)}}), Int(3)})}})},
      {"null first value is replaced",
       List({Obj({{"a", Null()}}), Obj({{"a", Int(3)}}), Obj({{"a", Int(4)}})}),
       Obj({{"a", List({Int(3), Int(4)})}})},
      {"only first member of an element", List({Obj({{"b", Int(1)}, {"a", Int(2)}})}),
       Obj({{"a", Int(2)}})},
      {"other elements skipped", List({Str("s"), List({Int(1)}), Obj({})}), Null()},
      {"string gives null", Str("x"), Null()},
      {"null gives null", Null(), Null()},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeResultData(c.value), c.data) << c.what;
}

}  // namespace
}  // namespace tessel::internal
