// The searches through the exports, over code registrations and the example
// configuration.

#include <gtest/gtest.h>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

std::vector<std::string> Names(const LoadedModule& module, const DataValue& list) {
  std::vector<std::string> names;
  int32_t count = module.getAppListCount(list);
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0, type = 0;
    std::string des, name, view;
    EXPECT_TRUE(module.getAppInfo(list, i, &id, &des, &name, &view, &type));
    names.push_back(name);
  }
  return names;
}

class Search : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    nimbo::control::SetAliasFolder("platformmisc:", TESSEL_EXAMPLE_PLATFORM_DIR);
    module.tesselInit();
  }
  LoadedModule module;
};

TEST_F(Search, ContextNamesTheBuiltInApp) {
  DataValue result;
  DataValue query =
      Obj({{"Context", Obj({{"Type", Str("Global.NimboBrowser")},
                            {"Value", Obj({{"OpenUrl", Str("https://a.example")}})}})}});
  ASSERT_TRUE(module.appSearch(query, &result));
  ASSERT_EQ(module.getAppListCount(result), 1);
  EXPECT_EQ(result.element(0)->find("AppType")->asInt(), 3);
  EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"OpenUrl", Str("https://a.example")}}));
}

TEST_F(Search, ContextGroupListsAppKeysInOrder) {
  DataValue result;
  DataValue query = Obj(
      {{"Context", Obj({{"Type", Str("Text")}, {"Value", Obj({{"Selection", Str("bonjour")}})}})}});
  ASSERT_TRUE(module.appSearch(query, &result));
  // Dictionary, Search, Translate: app keys ascending.
  EXPECT_EQ(Names(module, result),
            (std::vector<std::string>{"Dictionary", "WebSearch", "Translator"}));
}

TEST_F(Search, FallbackFindsAppsInEveryGroup) {
  DataValue result;
  DataValue query = Obj({{"Url", Str("https://a.example")}});
  ASSERT_TRUE(module.appSearch(query, &result));
  // Link/Bookmarks, Link/Preview, Share/Mail, Share/Notes.
  EXPECT_EQ(Names(module, result),
            (std::vector<std::string>{"Bookmarks", "LinkPreview", "MailComposer", "Notes"}));
  for (const DataValue& item : result) EXPECT_EQ(*item.find("Data"), query);
}

TEST_F(Search, FallbackSeesTheQueryExactlyAsPassed) {
  // The context names nothing that exists and has no "Value". The fallback's
  // names come from the query as the caller passed it: Context.Type and
  // Context, never a Context.Value that reading the context could add.
  module.Register("Probe", "Type", {"Context.Type"});
  module.Register("Probe", "Value", {"Context.Value"});
  DataValue query = Obj({{"Context", Obj({{"Type", Str("Nope")}})}});
  DataValue result;
  ASSERT_TRUE(module.appSearch(query, &result));
  ASSERT_EQ(module.getAppListCount(result), 1);
  EXPECT_EQ(*result.element(0)->find("Data"), query);
  EXPECT_EQ(result.element(0)->find("AppType")->asInt(), 3);
}

TEST_F(Search, SequenceQueryFallsBackWithGatheredData) {
  DataValue result;
  ASSERT_TRUE(module.appSearch(List({Obj({{"Capture", Str("screen")}})}), &result));
  EXPECT_EQ(Names(module, result), std::vector<std::string>{"Screenshot"});
  EXPECT_EQ(*result.element(0)->find("Data"), Obj({{"Capture", Str("screen")}}));
}

TEST_F(Search, ResultListsGrowAtTheirEnd) {
  DataValue result = List({Str("a"), Str("b")});
  ASSERT_TRUE(module.appSearch(Obj({{"Capture", Int(1)}}), &result));
  EXPECT_EQ(module.getAppListCount(result), 3);
  EXPECT_EQ(result.element(1)->asString(), "b");

  DataValue text = Str("was text");
  ASSERT_TRUE(module.appSearch(Obj({{"Capture", Int(1)}}), &text));
  EXPECT_EQ(module.getAppListCount(text), 1);

  DataValue untouched = Str("kept");
  EXPECT_FALSE(module.appSearch(Obj({{"NothingListsThis", Int(1)}}), &untouched));
  EXPECT_EQ(untouched, Str("kept"));
}

TEST_F(Search, BadArgumentsAreRefused) {
  DataValue result = Str("kept");
  EXPECT_FALSE(module.appSearch(Obj({{"Url", Int(1)}}), nullptr));
  EXPECT_FALSE(module.appSearch(Str("Url"), &result));
  EXPECT_FALSE(module.appSearch(Null(), &result));
  EXPECT_FALSE(module.appSearchByAction(nullptr, Obj({{"Url", Int(1)}}), nullptr));
  EXPECT_FALSE(module.appSearchByAction(nullptr, Str("Url"), &result));
  EXPECT_FALSE(module.appSearchByAction(nullptr, List({Obj({{"Url", Int(1)}})}), &result));
  EXPECT_EQ(result, Str("kept"));
}

TEST_F(Search, ByActionOverEveryGroupOrOneAppKey) {
  DataValue all;
  ASSERT_TRUE(module.appSearchByAction(nullptr, Obj({{"File", Str("a.png")}}), &all));
  EXPECT_EQ(Names(module, all), (std::vector<std::string>{"ImageEditor", "MediaPlayer",
                                                          "MailComposer", "FileTransfer"}));
  DataValue empty_key;
  ASSERT_TRUE(module.appSearchByAction("", Obj({{"File", Str("a.png")}}), &empty_key));
  EXPECT_EQ(empty_key, all);

  DataValue one;
  ASSERT_TRUE(module.appSearchByAction("Mail", Obj({{"File", Str("a.png")}}), &one));
  EXPECT_EQ(Names(module, one), std::vector<std::string>{"MailComposer"});
  DataValue none;
  EXPECT_FALSE(module.appSearchByAction("mail", Obj({{"File", Str("a.png")}}), &none));
  EXPECT_TRUE(none.isNull());
}

TEST_F(Search, ByActionMatchesFamilyNames) {
  DataValue result;
  DataValue query = Both({{"Share", Obj({{"url", Str("https://a.example")}})}}, {Str("extra")});
  ASSERT_TRUE(module.appSearchByAction(nullptr, query, &result));
  EXPECT_EQ(Names(module, result),
            (std::vector<std::string>{"Bookmarks", "MailComposer", "Notes"}));
  EXPECT_EQ(*result.element(0)->find("Data"), query);
}

TEST_F(Search, MetaListOfTheExampleApps) {
  EXPECT_EQ(module.MetaNames("Text.Translate", "ignored", 3),
            (std::vector<std::string>{"Selection", "Text", "SourceLanguage", "TargetLanguage"}));
  EXPECT_EQ(module.MetaNames("Media", "Screenshot"), std::vector<std::string>{"Capture"});
  EXPECT_EQ(module.MetaNames("Global", "NimboBrowser"), std::vector<std::string>{"OpenUrl"});
}

}  // namespace
}  // namespace tessel::testing
