// The registry's searches over a small registry: orders, filters, data.

#include <gtest/gtest.h>

#include "lookup/context_search.h"
#include "lookup/meta_list_query.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "support/entries.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

bool Browser(uint32_t, DataValue) {
  return true;
}

class Search : public ::testing::Test {
 protected:
  Search() : registry_(handlers_) {
    AppEntry browser = Entry(0, {"OpenUrl"});
    browser.name.clear();
    browser.disptype = 3;
    browser.handler = &Browser;
    browser_id_ = handlers_.File(&Browser);
    registry_.Register("Global", "NimboBrowser", browser);  // id 0
    registry_.Register("Global", "Viewer", Entry(1, {"OpenUrl", "Image"}));
    registry_.Register("Global", "Viewer", Entry(2, {"OpenUrl"}));
    registry_.Register("Share", "Notes", Entry(10, {"Share.title", "Share"}, {"Tags"}));
    registry_.Register("Share", "Notes", Entry(11, {"Text"}, {"Title"}));
    registry_.Register("Share", "Mail", Entry(12, {"Share", "Text", "OpenUrl"}));
    registry_.Register("Other", "Viewer", Entry(20, {"OpenUrl"}));
  }

  HandlerTable handlers_;
  AppRegistry registry_;
  uint32_t browser_id_ = 0;
};

DataValue Ctx(const char* type, DataValue value) {
  return Obj({{"Type", Str(type)}, {"Value", std::move(value)}});
}

TEST_F(Search, ContextNamingAppKeyFindsTheBuiltInApp) {
  DataValue result;
  DataValue query = Obj({{"Context", Ctx("Global.NimboBrowser", Obj({{"OpenUrl", Str("u")}}))}});
  ASSERT_TRUE(SearchByContext(RegistryView(registry_), query, &result));
  ASSERT_EQ(result.size(), 1);
  const DataValue& item = *result.element(0);
  EXPECT_EQ(item.find("AppType")->asInt(), 3);
  EXPECT_EQ(static_cast<uint32_t>(item.find("AppHanler")->asInt()), browser_id_);
  EXPECT_EQ(*item.find("Data"), Obj({{"OpenUrl", Str("u")}}));
}

TEST_F(Search, ContextOrdersAndScopes) {
  struct Case {
    const char* what;
    DataValue context;
    std::vector<int32_t> ids;
  };
  DataValue open = Obj({{"OpenUrl", Str("u")}});
  const Case cases[] = {
      {"group without dot: every app key, ascending", Ctx("Global", open), {0, 1}},
      {"group and app key", Ctx("Global.Viewer", open), {1}},
      {"app key with dots", Ctx("Global.Viewer.x", open), {}},
      {"unknown group", Ctx("Nope", open), {}},
      {"missing Type reads the empty group", Obj({{"Value", open}}), {}},
      {"plain string value matches nothing", Ctx("Global", Str("OpenUrl")), {}},
      {"family names", Ctx("Share", Obj({{"Share", Obj({{"title", Str("t")}})}})), {12, 10}},
      {"keyed item first, then every element",
       Both({{"Type", Str("Other")}, {"Value", open}},
            {Ctx("Global.Viewer", open), Str("skipped"), Ctx("Share", open),
             Ctx("Global.Viewer", open)}),
       {20, 1, 12, 1}},
      {"sequence only", List({Ctx("Nope", open), Ctx("Other", open)}), {20}},
      {"a later item that finds nothing keeps the find",
       List({Ctx("Other", open), Ctx("Nope", open), Ctx("Global", Str("x"))}),
       {20}},
      {"elements that find nothing keep the keyed item's find",
       Both({{"Type", Str("Other")}, {"Value", open}}, {Ctx("Nope", open)}),
       {20}},
  };
  for (const Case& c : cases) {
    DataValue result;
    DataValue query = Obj({{"Context", c.context}});
    EXPECT_EQ(SearchByContext(RegistryView(registry_), query, &result), !c.ids.empty()) << c.what;
    EXPECT_EQ(Ids(result), c.ids) << c.what;
  }
}

TEST_F(Search, ContextWithoutArrayFindsNothing) {
  for (DataValue query : {Obj({}), Obj({{"Context", Str("x")}}), Obj({{"Other", Int(1)}})}) {
    DataValue result = Str("kept");
    EXPECT_FALSE(SearchByContext(RegistryView(registry_), query, &result));
    EXPECT_EQ(result, Str("kept"));
  }
}

// Elements' first members gathered by key: a first contribution that is a
// list with elements is extended, anything else becomes a list's first element.
TEST_F(Search, ContextDataIsMadeFromTheValue) {
  struct Case {
    const char* what;
    DataValue first;
    DataValue text;
  };
  const Case cases[] = {
      {"a text", Str("a"), List({Str("a"), Str("b")})},
      {"a one-element list", List({Str("a")}), List({Str("a"), Str("b")})},
      {"a two-element list", List({Str("a"), Str("c")}), List({Str("a"), Str("c"), Str("b")})},
      {"an empty list", List({}), List({List({}), Str("b")})},
      {"a table", Obj({{"x", Int(1)}}), List({Obj({{"x", Int(1)}}), Str("b")})},
  };
  for (const Case& c : cases) {
    DataValue result;
    DataValue value = List({Obj({{"Text", c.first}}), Obj({{"Text", Str("b")}})});
    ASSERT_TRUE(SearchByContext(RegistryView(registry_),
                                Obj({{"Context", Ctx("Share.Notes", value)}}), &result))
        << c.what;
    ASSERT_EQ(Ids(result), std::vector<int32_t>{11}) << c.what;
    EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"Text", c.text}})) << c.what;
  }
}

TEST_F(Search, FallbackWalksEveryGroupInOrder) {
  DataValue result;
  ASSERT_TRUE(SearchAll(RegistryView(registry_), Obj({{"OpenUrl", Str("u")}}), &result));
  // Global/NimboBrowser, Global/Viewer, Other/Viewer, Share/Mail.
  EXPECT_EQ(Ids(result), (std::vector<int32_t>{0, 1, 20, 12}));
  for (const DataValue& item : result) EXPECT_EQ(*item.find("Data"), Obj({{"OpenUrl", Str("u")}}));
}

TEST_F(Search, FallbackOnASequenceQuery) {
  DataValue result;
  ASSERT_TRUE(SearchAll(RegistryView(registry_), List({Obj({{"Text", Str("t")}})}), &result));
  EXPECT_EQ(Ids(result), (std::vector<int32_t>{12, 11}));
  EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"Text", Str("t")}}));
}

TEST_F(Search, FallbackWithoutNamesLeavesResult) {
  DataValue result = List({Int(1)});
  EXPECT_FALSE(SearchAll(RegistryView(registry_), List({Str("x")}), &result));
  EXPECT_EQ(result, List({Int(1)}));
}

TEST_F(Search, ByActionFiltersByExactAppKey) {
  struct Case {
    const char* what;
    const char* app_key;
    DataValue query;
    std::vector<int32_t> ids;
  };
  DataValue open = Obj({{"OpenUrl", Str("u")}});
  const Case cases[] = {
      {"built-in", "NimboBrowser", open, {0}},
      {"every app key, one per app key", "", open, {0, 1, 20, 12}},
      {"same app key in two groups", "Viewer", open, {1, 20}},
      {"letter case differs", "nimbobrowser", open, {}},
      {"unknown app key", "Nope", open, {}},
      {"two names, entries taken in turn",
       "Viewer",
       Obj({{"Image", Int(1)}, {"OpenUrl", Int(1)}}),
       {1, 2, 20}},
      {"family names", "Notes", Obj({{"Share", Obj({{"title", Str("t")}})}}), {10}},
  };
  for (const Case& c : cases) {
    DataValue result;
    EXPECT_EQ(SearchByAction(RegistryView(registry_), c.query, &result, c.app_key), !c.ids.empty())
        << c.what;
    EXPECT_EQ(Ids(result), c.ids) << c.what;
    for (const DataValue& item : result) EXPECT_EQ(*item.find("Data"), c.query) << c.what;
  }
}

TEST_F(Search, ByActionHandsOnTheWholeQuery) {
  DataValue result;
  DataValue query = Both({{"OpenUrl", Str("u")}}, {Str("extra")});
  ASSERT_TRUE(SearchByAction(RegistryView(registry_), query, &result, "NimboBrowser"));
  EXPECT_EQ(*result.element(0)->find("Data"), query);
}

TEST_F(Search, MetaListQueryCollectsInOrder) {
  struct Case {
    const char* what;
    const char* group;
    const char* app_key;
    uint32_t flags;
    DataValue list;
  };
  const Case cases[] = {
      {"built-in", "Global", "NimboBrowser", 1, List({Str("OpenUrl")})},
      {"dotted group text overrides app key", "Global.NimboBrowser", "Viewer", 1,
       List({Str("OpenUrl")})},
      {"trailing dot lists every app key", "Global.", "Viewer", 1,
       List({Str("OpenUrl"), Str("OpenUrl"), Str("Image"), Str("OpenUrl")})},
      {"empty app key lists every app key", "Share", "", 1,
       List({Str("Share"), Str("Text"), Str("OpenUrl"), Str("Share.title"), Str("Share"),
             Str("Text")})},
      {"flags 3: MetaList then ExMetaList per entry", "Share", "Notes", 3,
       List({Str("Share.title"), Str("Share"), Str("Tags"), Str("Text"), Str("Title")})},
      {"flags 2 only", "Share", "Notes", 2, List({Str("Tags"), Str("Title")})},
      {"other bits ignored", "Share", "Notes", 0xFFFFFFF2u, List({Str("Tags"), Str("Title")})},
      {"flags 0", "Global", "", 0, Null()},
      {"unknown group", "Nope", "", 1, Null()},
      {"unknown app key", "Global", "Nope", 1, Null()},
      {"empty group", "", "", 3, Null()},
  };
  for (const Case& c : cases) {
    DataValue result = List({Str("old")});
    EXPECT_TRUE(QueryMetaList(RegistryView(registry_), c.group, c.app_key, c.flags, &result))
        << c.what;
    EXPECT_EQ(result, c.list) << c.what;
  }
  EXPECT_FALSE(QueryMetaList(RegistryView(registry_), "Global", "", 1, nullptr));
}

TEST_F(Search, SearchesLeaveTheRegistryAsItWas) {
  auto before = registry_.Snapshot();
  DataValue result;
  SearchByContext(RegistryView(registry_),
                  Obj({{"Context", Ctx("NewGroup.Key", Obj({{"OpenUrl", Str("u")}}))}}), &result);
  SearchGroup(RegistryView(registry_), Obj({{"OpenUrl", Str("u")}}), &result, "Another", "");
  QueryMetaList(RegistryView(registry_), "Third", "", 3, &result);
  EXPECT_EQ(registry_.Snapshot(), before);
}

}  // namespace
}  // namespace tessel::internal
