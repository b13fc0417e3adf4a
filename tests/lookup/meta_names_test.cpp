// The meta names of a value: key order, families, and a name looked up whole.

#include <gtest/gtest.h>

#include "lookup/meta_names.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

TEST(CollectMetaNames, FollowsKeyOrderAndFamilies) {
  struct Case {
    const char* what;
    DataValue value;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"one member", Obj({{"OpenUrl", Str("u")}}), {"OpenUrl"}},
      {"nested table",
       Obj({{"Share", Obj({{"title", Str("t")}, {"url", Str("u")}})}}),
       {"Share.title", "Share.url", "Share"}},
      {"nested list",
       Obj({{"Share", List({Obj({{"img", Int(1)}}), Obj({{"txt", Int(2)}})})}}),
       {"Share.img", "Share.txt", "Share"}},
      {"key order", Obj({{"b", Int(1)}, {"a", Int(2)}}), {"a", "b"}},
      {"sequence keeps its order", List({Obj({{"b", Int(1)}}), Obj({{"a", Int(2)}})}), {"b", "a"}},
      {"sequence takes first member only",
       List({Obj({{"b", Int(1)}, {"a", Int(2)}}), Str("x"), List({Int(1)})}),
       {"a"}},
      {"keyed part wins over sequence", Both({{"k", Int(1)}}, {Obj({{"s", Int(1)}})}), {"k"}},
      {"duplicates dropped",
       Obj({{"S", Both({{"a", Int(1)}}, {Obj({{"a", Int(2)}, {"b", Int(3)}}), Int(4)})}}),
       {"S.a", "S.b", "S"}},
      {"query with Context",
       Obj({{"Context", Obj({{"Type", Str("Nope")}, {"Value", Obj({{"OpenUrl", Str("u")}})}})}}),
       {"Context.Type", "Context.Value", "Context"}},
      {"sequence element with nested value",
       List({Obj({{"Share", Obj({{"t", Int(1)}})}})}),
       {"Share.t", "Share"}},
      {"a member with a dot spells a longer key's name",
       Obj({{"a", Obj({{"b.c", Int(1)}})}, {"a.b", Obj({{"c", Int(1)}})}}),
       {"a.b.c", "a", "a.b"}},
      {"a key with a dot spells a key's member",
       Obj({{"a", Obj({{"b", Int(1)}})}, {"a.b", Int(1)}}),
       {"a.b", "a"}},
      {"empty key and member", Obj({{"", Obj({{"", Int(1)}})}}), {".", ""}},
      {"a key again in the sequence",
       List(
           {Obj({{"k", Obj({{"x", Int(1)}})}}), Obj({{"k", Obj({{"x", Int(2)}, {"y", Int(3)}})}})}),
       {"k.x", "k", "k.y"}},
      {"string", Str("OpenUrl"), {}},
      {"integer", Int(3), {}},
      {"null", Null(), {}},
      {"empty array", List({}), {}},
      {"list of plain values", List({Str("a"), Int(1)}), {}},
  };
  for (const Case& c : cases) {
    MetaNames names = CollectMetaNames(c.value);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names) << c.what;
  }
}

TEST(CollectMetaNames, PositionOfReadsANameWhole) {
  const DataValue value = Obj({{"a", Obj({{"b.c", Int(1)}, {"", Int(2)}})}, {"a.b", Int(3)}});
  const MetaNames names = CollectMetaNames(value);  // "a.", "a.b.c", "a", "a.b"
  struct Case {
    const char* name;
    uint32_t position;
  };
  const Case cases[] = {{"a.", 0},
                        {"a.b.c", 1},
                        {"a", 2},
                        {"a.b", 3},
                        {"", MetaNames::npos},
                        {"a.b.", MetaNames::npos},
                        {"a.b.cd", MetaNames::npos},
                        {"b", MetaNames::npos}};
  for (const Case& c : cases) EXPECT_EQ(names.PositionOf(c.name), c.position) << c.name;
  for (uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names.PositionOf(names[i].str()), i);
    EXPECT_EQ(names[i].hash, HashName(names[i].str())) << names[i].str();
  }
}

}  // namespace
}  // namespace tessel::internal
