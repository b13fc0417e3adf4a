// The searches through the exports, over code registrations and the example
// configuration.

#include <gtest/gtest.h>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

// Reads the names through the exported accessors, in list order. A value that is not a list counts
// as -1, so the loop does not run and the result is empty. EXPECT_TRUE is used because gtest's
// ASSERT macros need a function returning void.
std::vector<std::string> Names(const LoadedModule& module, const DataValue& list) {
  std::vector<std::string> names;
  int32_t count = module.get_app_list_count(list);
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0, type = 0;
    std::string des, name, view;
    EXPECT_TRUE(module.get_app_info(list, i, &id, &des, &name, &view, &type));
    names.push_back(name);
  }
  return names;
}

// Loads the example configuration for each test. The library is opened when the fixture is
// constructed, before SetUp, but the state is made by the first call that needs it, so the reset
// and the alias still come in time.
class Search : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Must precede tessel_init, which loads the configuration once and would not look again.
    nimbo::control::SetAliasFolder("platformmisc:", TESSEL_EXAMPLE_PLATFORM_DIR);
    module_.tessel_init();
  }
  LoadedModule module_;
};

TEST_F(Search, ContextNamesTheBuiltInApp) {
  DataValue result;
  // "Global.NimboBrowser" names a group and an app key, so the search gives that one app. Its Data
  // is the context's Value alone, not the whole query.
  DataValue query =
      Obj({{"Context", Obj({{"Type", Str("Global.NimboBrowser")},
                            {"Value", Obj({{"OpenUrl", Str("https://a.example")}})}})}});
  ASSERT_TRUE(module_.app_search(query, &result));
  ASSERT_EQ(module_.get_app_list_count(result), 1);
  EXPECT_EQ(result.element(0)->find("AppType")->asInt(), 3);
  EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"OpenUrl", Str("https://a.example")}}));
}

TEST_F(Search, ContextGroupListsAppKeysInOrder) {
  DataValue result;
  // A Type without a dot names a whole group. The order follows the app keys, not the display
  // names, which would put "Translator" before "WebSearch".
  DataValue query = Obj(
      {{"Context", Obj({{"Type", Str("Text")}, {"Value", Obj({{"Selection", Str("bonjour")}})}})}});
  ASSERT_TRUE(module_.app_search(query, &result));
  // Dictionary, Search, Translate: app keys ascending.
  EXPECT_EQ(Names(module_, result),
            (std::vector<std::string>{"Dictionary", "WebSearch", "Translator"}));
}

TEST_F(Search, FallbackFindsAppsInEveryGroup) {
  DataValue result;
  // With no Context, the apps are found by the query's own field names. Groups come in ascending
  // order, then app keys within each group, and each item's Data is the whole query.
  DataValue query = Obj({{"Url", Str("https://a.example")}});
  ASSERT_TRUE(module_.app_search(query, &result));
  // Link/Bookmarks, Link/Preview, Share/Mail, Share/Notes.
  EXPECT_EQ(Names(module_, result),
            (std::vector<std::string>{"Bookmarks", "LinkPreview", "MailComposer", "Notes"}));
  for (const DataValue& item : result) EXPECT_EQ(*item.find("Data"), query);
}

TEST_F(Search, FallbackSeesTheQueryExactlyAsPassed) {
  // The context names nothing that exists and has no "Value". The fallback's
  // names come from the query as the caller passed it: Context.Type and
  // Context, never a Context.Value that reading the context could add.
  module_.Register("Probe", "Type", {"Context.Type"});
  // This app is the trap. If reading the context added a "Value" to the query, it would match too,
  // the count would be 2 and Data would differ from the query.
  module_.Register("Probe", "Value", {"Context.Value"});
  DataValue query = Obj({{"Context", Obj({{"Type", Str("Nope")}})}});
  DataValue result;
  ASSERT_TRUE(module_.app_search(query, &result));
  ASSERT_EQ(module_.get_app_list_count(result), 1);
  EXPECT_EQ(*result.element(0)->find("Data"), query);
  EXPECT_EQ(result.element(0)->find("AppType")->asInt(), 3);
}

TEST_F(Search, SequenceQueryFallsBackWithGatheredData) {
  DataValue result;
  // The field name is taken from the object inside the list, and Data is the gathered object
  // rather than the list.
  ASSERT_TRUE(module_.app_search(List({Obj({{"Capture", Str("screen")}})}), &result));
  EXPECT_EQ(Names(module_, result), std::vector<std::string>{"Screenshot"});
  EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"Capture", Str("screen")}}));
}

TEST_F(Search, ResultListsGrowAtTheirEnd) {
  // The two items already there stay in front and the one match is appended, which makes three.
  DataValue result = List({Str("a"), Str("b")});
  ASSERT_TRUE(module_.app_search(Obj({{"Capture", Int(1)}}), &result));
  EXPECT_EQ(module_.get_app_list_count(result), 3);
  EXPECT_EQ(result.element(1)->asString(), "b");

  // A result that holds text cannot be appended to, so it is replaced by a list with the single
  // match.
  DataValue text = Str("was text");
  ASSERT_TRUE(module_.app_search(Obj({{"Capture", Int(1)}}), &text));
  EXPECT_EQ(module_.get_app_list_count(text), 1);

  // When nothing matches, the caller's value is left as it was, whatever its kind.
  DataValue untouched = Str("kept");
  EXPECT_FALSE(module_.app_search(Obj({{"NothingListsThis", Int(1)}}), &untouched));
  EXPECT_EQ(untouched, Str("kept"));
}

TEST_F(Search, BadArgumentsAreRefused) {
  DataValue result = Str("kept");
  // "Url" would find apps, as the fallback test shows, so the null result alone is the reason for
  // the refusal.
  EXPECT_FALSE(module_.app_search(Obj({{"Url", Int(1)}}), nullptr));
  EXPECT_FALSE(module_.app_search(Str("Url"), &result));
  EXPECT_FALSE(module_.app_search(Null(), &result));
  EXPECT_FALSE(module_.app_search_by_action(nullptr, Obj({{"Url", Int(1)}}), nullptr));
  EXPECT_FALSE(module_.app_search_by_action(nullptr, Str("Url"), &result));
  // Unlike app_search, the search by action does not accept a list as its query.
  EXPECT_FALSE(module_.app_search_by_action(nullptr, List({Obj({{"Url", Int(1)}})}), &result));
  // One shared value goes through all the refused calls, so a write by any of them would show
  // here.
  EXPECT_EQ(result, Str("kept"));
}

TEST_F(Search, ByActionOverEveryGroupOrOneAppKey) {
  DataValue all;
  ASSERT_TRUE(module_.app_search_by_action(nullptr, Obj({{"File", Str("a.png")}}), &all));
  EXPECT_EQ(Names(module_, all), (std::vector<std::string>{"ImageEditor", "MediaPlayer",
                                                           "MailComposer", "FileTransfer"}));
  DataValue empty_key;
  // An empty app key means the same as null: search every group.
  ASSERT_TRUE(module_.app_search_by_action("", Obj({{"File", Str("a.png")}}), &empty_key));
  EXPECT_EQ(empty_key, all);

  DataValue one;
  // The argument is the app key "Mail", not the display name "MailComposer".
  ASSERT_TRUE(module_.app_search_by_action("Mail", Obj({{"File", Str("a.png")}}), &one));
  EXPECT_EQ(Names(module_, one), std::vector<std::string>{"MailComposer"});
  DataValue none;
  // App keys are case-sensitive, so "mail" finds nothing, and the result stays null instead of
  // becoming an empty list.
  EXPECT_FALSE(module_.app_search_by_action("mail", Obj({{"File", Str("a.png")}}), &none));
  EXPECT_TRUE(none.isNull());
}

TEST_F(Search, ByActionMatchesFamilyNames) {
  DataValue result;
  // The field sits one level down, under "Share", and is spelled "url". The match differs from
  // that of a plain "Url" query, which also finds LinkPreview.
  DataValue query = Both({{"Share", Obj({{"url", Str("https://a.example")}})}}, {Str("extra")});
  ASSERT_TRUE(module_.app_search_by_action(nullptr, query, &result));
  EXPECT_EQ(Names(module_, result),
            (std::vector<std::string>{"Bookmarks", "MailComposer", "Notes"}));
  // Data is the query as passed, including the extra text that played no part in the match.
  EXPECT_EQ(*result.element(0)->find("Data"), query);
}

TEST_F(Search, MetaListOfTheExampleApps) {
  // The dotted first argument names both group and app key, so in this call the second argument
  // has no effect.
  EXPECT_EQ(module_.MetaNames("Text.Translate", "ignored", 3),
            (std::vector<std::string>{"Selection", "Text", "SourceLanguage", "TargetLanguage"}));
  EXPECT_EQ(module_.MetaNames("Media", "Screenshot"), std::vector<std::string>{"Capture"});
  EXPECT_EQ(module_.MetaNames("Global", "NimboBrowser"), std::vector<std::string>{"OpenUrl"});
}

}  // namespace
}  // namespace tessel::testing
