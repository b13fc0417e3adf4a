// The indexed searches against a plain walk over every group and app key:
// over randomized registries and queries, both must append the same items in
// the same order and give the same answer.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lookup/context_search.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/handler_table.h"
#include "support/reference_walk.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

// Names that share prefixes, hold dots, differ only in case, or are empty:
// whatever could put the index's order out of step with the maps' order.
const std::vector<std::string> kGroups = {"",  "a",      "a.b", "ab",      "b",
                                          "A", "Global", "Gl",  "\xC3\xA9"};
const std::vector<std::string> kAppKeys = {
    "", "x", "x.y", "xy", "X", "NimboBrowser", "nimbobrowser"};
const std::vector<std::string> kNames = {"OpenUrl", "Share", "Share.title", "Share.url",
                                         "Text",    "a",     "a.b",         "b",
                                         "",        "Url",   "title",       "Share.Share"};

bool Handler(uint32_t, DataValue) {
  return true;
}

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(engine_); }
  bool OneIn(size_t n) { return Below(n) == 0; }
  const std::string& Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }

  AppEntry Entry(int32_t id) {
    AppEntry entry;
    entry.id = id;
    entry.name = "app" + std::to_string(id);
    entry.disptype = static_cast<int32_t>(Below(4));
    if (OneIn(3)) entry.handler = &Handler;
    size_t count = Below(6);  // empty meta lists included
    for (size_t i = 0; i < count; ++i) entry.meta_list.push_back(Pick(kNames));
    if (count > 0 && OneIn(4)) entry.meta_list.push_back(entry.meta_list.front());  // listed twice
    return entry;
  }

  // A member value: a scalar, a table (names k.k2) or a list of tables (k.k3).
  DataValue Value(int depth) {
    switch (depth > 1 ? 0 : Below(3)) {
      case 0:
        return Str("v");
      case 1: {
        DataValue table;
        table.ensureArray();
        for (size_t i = Below(3); i > 0; --i) table.member(Pick(kNames)) = Value(depth + 1);
        return table;
      }
      default: {
        DataValue list;
        list.ensureArray();
        for (size_t i = Below(3); i > 0; --i) {
          DataValue& element = list.at(static_cast<uint32_t>(list.size()));
          element.member(Pick(kNames)) = Value(depth + 1);
        }
        return list;
      }
    }
  }

  // Keyed members, or (sometimes) only a sequence of tables, or both.
  DataValue Query() {
    DataValue query;
    query.ensureArray();
    if (!OneIn(4)) {
      for (size_t i = 1 + Below(4); i > 0; --i) query.member(Pick(kNames)) = Value(0);
    }
    if (OneIn(3)) {
      for (size_t i = 1 + Below(3); i > 0; --i) {
        query.at(static_cast<uint32_t>(query.size())).member(Pick(kNames)) = Value(1);
      }
    }
    return query;
  }

 private:
  std::mt19937 engine_;
};

// A result list that already holds an element, as a caller may pass one.
DataValue StartedList() {
  return List({Str("earlier")});
}

// The fallback search and the search by action (under `filter`, empty for
// none) of `query` answer as the walk over `groups` (the registry's
// snapshot) does, each appending to a list that already holds an element.
void ExpectQuerySameAsWalk(const AppRegistry& registry, const AppRegistry::Groups& groups,
                           const HandlerTable& handlers, const DataValue& query,
                           const std::string& filter) {
  DataValue indexed = StartedList(), walked = StartedList();
  EXPECT_EQ(SearchAll(RegistryView(registry), query, &indexed),
            WalkSearchAll(groups, handlers, query, &walked));
  ASSERT_EQ(indexed, walked) << "fallback search";

  DataValue by_action = StartedList(), by_walk = StartedList();
  EXPECT_EQ(SearchByAction(RegistryView(registry), query, &by_action, filter),
            WalkSearchByAction(groups, handlers, query, &by_walk, filter));
  ASSERT_EQ(by_action, by_walk) << "search by action, app key '" << filter << "'";
}

void ExpectSameAsWalk(AppRegistry& registry, const HandlerTable& handlers, Random& random) {
  const AppRegistry::Groups groups = registry.Snapshot();
  for (int q = 0; q < 40; ++q) {
    const DataValue query = random.Query();
    const std::string& filter = random.OneIn(2) ? std::string() : random.Pick(kAppKeys);
    ExpectQuerySameAsWalk(registry, groups, handlers, query, filter);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MetaIndexDifferential, IndexedSearchesMatchTheWalkItemForItem) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    HandlerTable handlers;
    handlers.File(&Handler);
    AppRegistry registry(handlers);
    const int entries = 1 + static_cast<int>(random.Below(120));
    for (int id = 1; id <= entries; ++id) {
      registry.Register(random.Pick(kGroups), random.Pick(kAppKeys), random.Entry(id));
      // Searches between registrations: app keys arrive out of order after
      // the index has already put a name's list in order.
      if (random.OneIn(25)) ExpectSameAsWalk(registry, handlers, random);
    }
    ExpectSameAsWalk(registry, handlers, random);
  }
}

// Hundreds of app keys per name, registered in random order over a few
// groups and some of them again later: listings far longer than a short
// run, taking app keys in their places, in runs of their own and in merges.
TEST(MetaIndexDifferential, ManyAppKeysOutOfOrder) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    HandlerTable handlers;
    handlers.File(&Handler);
    AppRegistry registry(handlers);
    const int keys = 200 + static_cast<int>(random.Below(800));
    for (int id = 1; id <= keys + keys / 4; ++id) {
      const std::string key = "k" + std::to_string(random.Below(static_cast<size_t>(keys)));
      registry.Register(random.Pick(kGroups), key, random.Entry(id));
      if (random.OneIn(300)) ExpectSameAsWalk(registry, handlers, random);
    }
    ExpectSameAsWalk(registry, handlers, random);
  }
}

// Few app keys holding many entries, and queries of many names: the
// matching that looks each entry's names up must pick what the plain one
// picks.
TEST(MetaIndexDifferential, CrowdedAppKeysAndLongQueries) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(i));
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    HandlerTable handlers;
    AppRegistry registry(handlers);
    const int entries = 20 + static_cast<int>(random.Below(200));
    for (int id = 1; id <= entries; ++id) {
      AppEntry entry;
      entry.id = id;
      for (size_t n = random.Below(8); n > 0; --n) entry.meta_list.push_back(random.Pick(names));
      registry.Register("g", random.OneIn(2) ? "one" : "two", entry);
    }
    const AppRegistry::Groups groups = registry.Snapshot();
    for (int q = 0; q < 10; ++q) {
      DataValue query;
      for (size_t n = 1 + random.Below(40); n > 0; --n) query.member(random.Pick(names)) = 1;
      ASSERT_NO_FATAL_FAILURE(ExpectQuerySameAsWalk(registry, groups, handlers, query, ""));
    }
  }
}

// App keys of up to 300 entries, whose entries list names more often the
// later they come (so that names run out of early entries and take late
// ones), list a name several times, or none; registered interleaved, one
// at a time or in bulk; queries that give a name twice (a sequence of
// tables under one key, a table member spelling the key again).
TEST(MetaIndexDifferential, AppKeysPastSixtyFourEntriesAndRepeatedNames) {
  const std::vector<std::string> names = {"a", "b", "c", "a.b", "late", "later"};
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    HandlerTable handlers;
    AppRegistry registry(handlers);
    const std::vector<std::string> keys = {"k1", "k2", "k3"};
    const int entries = 100 + static_cast<int>(random.Below(800));
    auto register_some = [&](int from, int to) {
      for (int id = from; id < to; ++id) {
        AppEntry entry;
        entry.id = id;
        // Few early entries list a name, so that a name finds its early
        // entries taken; late names only past the first 64 of an app key,
        // mostly.
        const bool early = id < 200;
        const std::size_t reach = early ? 4 : names.size();
        for (size_t n = early && !random.OneIn(12) ? 0 : random.Below(4); n > 0; --n)
          entry.meta_list.push_back(names[random.Below(reach)]);
        if (!entry.meta_list.empty() && random.OneIn(3))
          entry.meta_list.push_back(entry.meta_list.back());  // listed twice in a row
        if (entry.meta_list.size() > 1 && random.OneIn(3))
          entry.meta_list.push_back(entry.meta_list.front());  // and apart
        registry.Register(random.OneIn(5) ? "h" : "g", random.Pick(keys), entry);
      }
    };
    if (seed % 2 == 0) {
      register_some(1, entries);
    } else {
      register_some(1, entries / 3);
      AppRegistry::BulkRegistration bulk(registry);
      register_some(entries / 3, entries);
    }
    const AppRegistry::Groups groups = registry.Snapshot();
    for (int q = 0; q < 20; ++q) {
      DataValue query;
      query.ensureArray();
      if (random.OneIn(3)) {
        // A sequence of tables: one key given by several, and its members.
        for (size_t n = 1 + random.Below(6); n > 0; --n) {
          DataValue& element = query.at(static_cast<uint32_t>(query.size()));
          DataValue& value = element.member(random.Pick(names));
          if (random.OneIn(2)) value.member(random.Pick(names)) = 1;
        }
      } else {
        for (size_t n = 1 + random.Below(6); n > 0; --n) {
          DataValue& value = query.member(random.Pick(names));
          if (random.OneIn(3)) value.member("b") = 1;  // "a" gives "a.b" and "a"
        }
      }
      ASSERT_NO_FATAL_FAILURE(ExpectQuerySameAsWalk(registry, groups, handlers, query, ""));
    }
  }
}

TEST(MetaIndexDifferential, NamesNoEntryListsFindNothing) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  AppEntry entry;
  entry.meta_list = {"a"};
  registry.Register("g", "k", entry);
  registry.Register("g", "empty", AppEntry());
  DataValue result = Str("untouched");
  EXPECT_FALSE(SearchAll(RegistryView(registry), Obj({{"zzz", Int(1)}}), &result));
  EXPECT_FALSE(SearchByAction(RegistryView(registry), Obj({{"zzz", Int(1)}}), &result, ""));
  EXPECT_EQ(result, Str("untouched"));
  EXPECT_TRUE(SearchByAction(RegistryView(registry), Obj({{"a", Int(1)}}), &result, ""));
  EXPECT_EQ(result.size(), 1);
}

}  // namespace
}  // namespace tessel::internal
