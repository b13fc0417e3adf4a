// The pieces that the searches share, each against a table of cases.

#include <gtest/gtest.h>

#include "lookup/entry_matching.h"
#include "lookup/meta_names.h"
#include "lookup/name_trie.h"
#include "lookup/package_path.h"
#include "lookup/result_data.h"
#include "lookup/result_item.h"
#include "lookup/split_type_name.h"
#include "module/app_registry.h"
#include "module/entries.h"
#include "module/entry/attribute_number.h"
#include "module/registry_view.h"
#include "support/values.h"

namespace tessel {
namespace {

using namespace tessel::testing;

// The split happens once, at the first dot, so everything behind it, further dots included,
// belongs to the app key: "a.b.c" gives "a" and "b.c", and ".." gives an empty group and the app
// key ".". The return value tells "x." (dot, empty app key) from "x" with no dot at all.
TEST(SplitTypeName, SplitsAtTheFirstDot) {
  struct Case {
    const char* text;
    const char* group;
    const char* app_key;
    bool dot;
  };
  const Case cases[] = {
      {"Global", "Global", "", false}, {"Global.NimboBrowser", "Global", "NimboBrowser", true},
      {"a.b.c", "a", "b.c", true},     {".x", "", "x", true},
      {"x.", "x", "", true},           {"", "", "", false},
      {"..", "", ".", true},
  };
  for (const Case& c : cases) {
    // The group starts as "old" so that the cases expecting an empty group, "" and ".x", show that
    // it is overwritten rather than left alone.
    std::string group = "old";
    std::string app_key;
    EXPECT_EQ(SplitTypeName(c.text, group, app_key), c.dot) << c.text;
    EXPECT_EQ(group, c.group) << c.text;
    EXPECT_EQ(app_key, c.app_key) << c.text;
  }
}

// The table above starts with an empty app key, so it cannot tell "left as it was" from "cleared".
// This test can, because the app key holds a text beforehand.
TEST(SplitTypeName, LeavesTheAppKeyWithoutADot) {
  std::string group;
  std::string app_key = "kept";
  EXPECT_FALSE(SplitTypeName("Global", group, app_key));
  EXPECT_EQ(app_key, "kept");
}

// Each key gives its members' names "key.member" first and then its own name, one level deep:
// "Context" gives "Context.Value" but not "Context.Value.OpenUrl". A name that comes up again
// keeps its first place. At the top level a keyed part hides the sequence, and without one each
// table in the sequence gives only its first member in key order. Inside a key's value, the keyed
// part and the sequence both count, and an element gives more than its first member, as "S.b"
// shows.
TEST(CollectMetaNames, FollowsKeyOrderAndFamilies) {
  struct Case {
    const char* what;
    DataValue value;
    std::vector<std::string> names;
  };
  // Duplicates are judged by the finished text, not by the pieces. In the case with a dotted
  // member, key "a" with member "b.c" gives "a.b.c" and "a"; key "a.b" with member "c" then spells
  // "a.b.c" again, which is dropped, and only "a.b" is added.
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

// A lookup must match the whole name: neither a longer text such as "a.b.cd" nor a member without
// its key, "b", may be found. The empty member sorts first, so "a." stands at position 0.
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
  // Names are distinct, so looking up each one must lead back to its own position. The stored hash
  // has to equal the hash of the full text, even where the name was put together from a key and a
  // member.
  for (uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names.PositionOf(names[i].str()), i);
    EXPECT_EQ(names[i].hash, HashName(names[i].str())) << names[i].str();
  }
}

// A node stands for the text reached from the root, however it was cut: "abc", "ab" + "c" and "ab"
// + "" + "c" share one node, and extending the root by "" stays at the root.
TEST(NameTrie, OneNodePerDistinctStringWhateverItsPieces) {
  // Each string as the pieces it is made of, one Extend per piece.
  const std::vector<std::vector<std::string>> strings = {
      {"abc"}, {"ab", "c"}, {"a", "b", "c"}, {"ab"},  {"abd"}, {"a"},
      {""},    {"abcdef"},  {"abc", "def"},  {"abx"}, {"b"},   {"ab", "", "c"},
  };
  NameTrie trie;
  std::vector<NameTrie::Node> nodes;
  std::vector<std::string> texts;
  for (const auto& pieces : strings) {
    NameTrie::Node node = NameTrie::kRoot;
    std::string text;
    for (const std::string& piece : pieces) {
      node = trie.Extend(node, piece);
      text += piece;
    }
    nodes.push_back(node);
    texts.push_back(text);
  }
  // This runs only after all strings are in, so it also shows that nodes handed out early, such as
  // that of "abc", still stand for their text after "ab", "abd" and "abcdef" were added around
  // them.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(trie.Find(texts[i]), nodes[i]) << texts[i];
    for (std::size_t j = 0; j < texts.size(); ++j) {
      // Comparing every pair checks both directions: equal texts share a node, and different texts
      // never do.
      EXPECT_EQ(nodes[i] == nodes[j], texts[i] == texts[j]) << texts[i] << " / " << texts[j];
    }
  }
  // "abcd" lies on the way to "abcdef", but no piece ever ended there, so it must not be found;
  // passing through a text does not make it a node.
  for (const char* absent : {"abcd", "ac", "abcdefg", "c", "x"}) {
    EXPECT_EQ(trie.Find(absent), NameTrie::kNone) << absent;
  }
}

// A value with a keyed part comes back whole, its sequence included. Otherwise the first member of
// each table in the sequence, by key order, is gathered under its key: a single value stays plain,
// and a second one turns it into a list. If the first value is already a list, later ones join it,
// so [1, 2] and then 3 give [1, 2, 3] and not [[1, 2], 3]. A null first value gives way to the
// next: null, 3, 4 end as [3, 4].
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

// Matches `names` against `entries`, registered in order under one app key
// of a fresh registry.
bool MatchRegistered(const MetaNames& names, const std::vector<AppEntry>& entries,
                     const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  AppRegistry registry(handlers);
  for (const AppEntry& entry : entries) registry.Register("G", "K", entry);
  RegistryView view(registry);
  // Stays false if the view has no such app key, so a caller cannot tell that from entries that
  // did not match.
  bool appended = false;
  view.ForEachAppKey("G", "K", [&](const AppKeyEntries& app_key) {
    appended = MatchEntries(MetaNameIds(view, names), app_key.entries, data, handlers, result);
  });
  return appended;
}

// Comparing with a whole table also catches a member too many, which looking up members one by one
// would miss. The name "app7" is not set here; it comes with the entry that the helper makes.
TEST(MakeResultItem, HoldsExactlyTheSevenMembers) {
  AppEntry entry = Entry(7, {"a"});
  entry.des = "d";
  entry.view = "v";
  entry.disptype = 2;
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("G", "K", entry);
  DataValue data = Obj({{"k", Str("x")}});
  DataValue item = MakeResultItem(*registry.FirstEntry("G", "K"), data, 0xFFFFFFF0u);
  EXPECT_EQ(item, Obj({{"AppID", Int(7)},
                       {"AppView", Str("v")},
                       {"AppName", Str("app7")},
                       {"AppDes", Str("d")},
                       {"AppType", Int(2)},
                       {"AppHanler", Int(static_cast<int32_t>(0xFFFFFFF0u))},
                       {"Data", data}}));
  // size() counts the sequence elements and not the keyed members, so an item with seven members
  // has size 0.
  EXPECT_EQ(item.size(), 0);
  // The id is kept as a signed 32-bit integer: 0xFFFFFFF0 is stored as -16, and readers must cast
  // it back to unsigned to get the id again.
  EXPECT_EQ(static_cast<uint32_t>(item.find("AppHanler")->asInt()), 0xFFFFFFF0u);
}

// Names are taken in query order, and each takes at most one entry: the first registered one that
// lists it and is not yet taken. With E1 {a, b} and E2 {a}, the query a, b gives only E1, since b
// finds nothing but the taken E1. The query b, a gives both, because b takes E1 and a moves on to
// E2.
TEST(EntryMatching, TakesEachEntryOncePerWalk) {
  struct Case {
    const char* what;
    std::vector<AppEntry> entries;
    MetaNames names;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"a then b takes E1 once", {Entry(1, {"a", "b"}), Entry(2, {"a"})}, {"a", "b"}, {1}},
      {"b then a takes E1 then E2", {Entry(1, {"a", "b"}), Entry(2, {"a"})}, {"b", "a"}, {1, 2}},
      {"first registered wins", {Entry(1, {"x"}), Entry(2, {"x"})}, {"x"}, {1}},
      {"later name takes later entry", {Entry(1, {"a", "b"}), Entry(2, {"b"})}, {"a", "b"}, {1, 2}},
      {"no match", {Entry(1, {"a"})}, {"z"}, {}},
      {"empty MetaList never matches", {Entry(1, {}), Entry(2, {"a"})}, {"a"}, {2}},
      {"case matters", {Entry(1, {"OpenUrl"})}, {"openurl"}, {}},
  };
  HandlerTable handlers;
  for (const Case& c : cases) {
    DataValue result;
    bool appended = MatchRegistered(c.names, c.entries, Null(), handlers, &result);
    // The return value says whether this call added anything, so it has to agree with the list of
    // ids being non-empty.
    EXPECT_EQ(appended, !c.ids.empty()) << c.what;
    EXPECT_EQ(Ids(result), c.ids) << c.what;
  }
}

TEST(EntryMatching, AppendsBehindExistingElementsAndReportsHandlers) {
  HandlerTable handlers;
  AppEntry entry = Entry(1, {"a"});
  entry.handler = [](uint32_t, DataValue) { return true; };
  // Filed before the entry is registered, to learn the id. The item must report this same id,
  // although the registry is built later over the same table.
  uint32_t id = handlers.File(entry.handler);
  DataValue result = Both({{"keep", Int(1)}}, {Str("old0"), Str("old1")});
  DataValue data = Obj({{"a", Int(5)}});
  ASSERT_TRUE(MatchRegistered({"a"}, {entry}, data, handlers, &result));
  // Two old elements and one new make 3; the keyed "keep" is not counted. The check must stop the
  // test on failure, because the lines below dereference element 2.
  ASSERT_EQ(result.size(), 3);
  EXPECT_EQ(result.element(0)->asString(), "old0");
  EXPECT_EQ(result.find("keep")->asInt(), 1);
  EXPECT_EQ(static_cast<uint32_t>(result.element(2)->find("AppHanler")->asInt()), id);
  EXPECT_EQ(*result.element(2)->find("Data"), data);
}

// The name goes in as it stands, without any checking or trimming: a dot inside it does not
// replace the ending, and an empty name still gives a path.
TEST(PackagePath, FramesTheNameUnchanged) {
  EXPECT_EQ(MakeAppPackagePath("Notes"), "platformmisc:NimboApp/Notes.app");
  EXPECT_EQ(MakeAppPackagePath(""), "platformmisc:NimboApp/.app");
  EXPECT_EQ(MakeAppPackagePath("a b.c"), "platformmisc:NimboApp/a b.c.app");
}

// Two dots count only when they make up a whole path segment, with either slash as separator, so
// "a..b" and "..." pass while "a/.." does not. A leading slash of either kind, a colon anywhere
// and a NUL byte are refused as well; a slash further in, as in "sub/Notes", is allowed.
TEST(PackagePath, RejectsNamesThatLeaveTheAppsFolder) {
  struct Case {
    // A std::string and not a char pointer as in the other tables: the last case holds a NUL byte,
    // and a C string would end there and test only "No".
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"Notes", true},
      {"", true},
      {"sub/Notes", true},
      {"a..b", true},
      {"...", true},
      {".hidden", true},
      {"Notes.", true},
      {"..", false},
      {"../Notes", false},
      {"a/../b", false},
      {"a\\..\\b", false},
      {"a/..", false},
      {"/etc/x", false},
      {"\\share", false},
      {"C:x", false},
      {"x:", false},
      {std::string("No\0tes", 6), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeAppName(c.name), c.safe) << c.name;
}

// The loader and the linter of tools/tessel both read numbers with it.
TEST(AttributeNumber, ReadsLikeAtoiWithoutOverflow) {
  // The two flags are independent. `whole` says that the digits run to the end of the text, so "3
  // " fails it, while leading white space and one sign are allowed. `out_of_range` says that the
  // value was clamped to the nearest limit: "2147483648" is whole, yet reads as 2147483647 with
  // the flag set.
  struct Case {
    const char* text;
    int32_t value;
    bool whole;
    bool out_of_range;
  };
  // Both limits themselves are in range, and one step past the upper one is not. The rows of
  // twenty and more digits exceed 64 bits too, so reading into a wider integer and clamping at the
  // end would not be enough.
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
}  // namespace tessel
