// The entry-matching step: each name its first free entry, each entry once per walk.

#include <gtest/gtest.h>

#include "lookup/entry_matching.h"
#include "lookup/meta_name_ids.h"
#include "lookup/meta_names.h"
#include "module/app_registry.h"
#include "module/registry_view.h"
#include "support/entries.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

// Matches `names` against `entries`, registered in order under one app key
// of a fresh registry.
bool MatchRegistered(const MetaNames& names, const std::vector<AppEntry>& entries,
                     const DataValue& data, const HandlerTable& handlers, DataValue* result) {
  AppRegistry registry(handlers);
  for (const AppEntry& entry : entries) registry.Register("G", "K", entry);
  RegistryView view(registry);
  bool appended = false;
  view.ForEachAppKey("G", "K", [&](const AppKeyEntries& app_key) {
    appended = MatchEntries(MetaNameIds(view, names), app_key.entries, data, handlers, result);
  });
  return appended;
}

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
    EXPECT_EQ(appended, !c.ids.empty()) << c.what;
    EXPECT_EQ(Ids(result), c.ids) << c.what;
  }
}

TEST(EntryMatching, AppendsBehindExistingElementsAndReportsHandlers) {
  HandlerTable handlers;
  AppEntry entry = Entry(1, {"a"});
  entry.handler = [](uint32_t, DataValue) { return true; };
  uint32_t id = handlers.File(entry.handler);
  DataValue result = Both({{"keep", Int(1)}}, {Str("old0"), Str("old1")});
  DataValue data = Obj({{"a", Int(5)}});
  ASSERT_TRUE(MatchRegistered({"a"}, {entry}, data, handlers, &result));
  ASSERT_EQ(result.size(), 3);
  EXPECT_EQ(result.element(0)->asString(), "old0");
  EXPECT_EQ(result.find("keep")->asInt(), 1);
  EXPECT_EQ(static_cast<uint32_t>(result.element(2)->find("AppHanler")->asInt()), id);
  EXPECT_EQ(*result.element(2)->find("Data"), data);
}

}  // namespace
}  // namespace tessel::internal
