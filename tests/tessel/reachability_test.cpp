// The linter's "no query can return this item" against the searches
// themselves: each file is loaded into a real registry by the module's own
// loader, every order of every app key's names is searched, and the items
// flagged must be exactly those that no search returned.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "check/config_check.h"
#include "check/unreachable_items.h"
#include "host/browser_app.h"
#include "lookup/context_search.h"
#include "module/app_registry.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "nimbo_control/control.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFlag = "no query can return this item";

// Items are told apart by their "id", unique in every case; the built-in
// browser app reports 0.
using Ids = std::set<int32_t>;

Ids FlaggedIds(const ConfigCheck& check) {
  std::map<std::size_t, int32_t> id_at_line;
  for (const auto& [group, keys] : check.groups) {
    for (const auto& [key, items] : keys) {
      for (const CheckedItem& item : items) id_at_line[item.line] = item.id;
    }
  }
  Ids flagged;
  for (const Diagnostic& d : check.diagnostics) {
    if (d.message.rfind(kFlag, 0) == 0) flagged.insert(id_at_line.at(d.line));
  }
  return flagged;
}

// Every id that some search of some order of the app key's names returns.
Ids ReturnedIds(internal::AppRegistry& registry) {
  Ids returned;
  for (const auto& [group, keys] : registry.Snapshot()) {
    for (const auto& [key, entries] : keys) {
      std::vector<std::string> names;
      for (const internal::AppEntry& entry : entries) {
        for (const std::string& name : entry.meta_list) {
          if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
      }
      std::sort(names.begin(), names.end());
      do {
        // [{n1: 1}, {n2: 1}, ...] hands the names over in exactly this order.
        DataValue query;
        for (uint32_t i = 0; i < names.size(); ++i) query.at(i).member(names[i]) = DataValue(1);
        DataValue result;
        internal::SearchGroup(internal::RegistryView(registry), query, &result, group, key);
        for (const DataValue& item : result) returned.insert(item.find("AppID")->intValue());
      } while (std::next_permutation(names.begin(), names.end()));
    }
  }
  return returned;
}

class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    folder_ =
        fs::path(::testing::TempDir()) /
        ("tessel-reach-" + std::to_string(std::random_device()()) + "-" + std::to_string(++made));
    fs::create_directories(folder_);
    nimbo::control::Reset();
    nimbo::control::SetAliasFolder("platformmisc:", folder_.string());
  }
  void TearDown() override {
    nimbo::control::Reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Checks that the linter flags exactly the items that no search returns;
  // returns how many there are.
  std::size_t ExpectFlagsMatchSearches(const std::string& xml) {
    ConfigCheck check = CheckMetaAppConfig(xml);
    EXPECT_TRUE(check.well_formed);
    std::ofstream(folder_ / "config.xml", std::ios::binary) << xml;
    internal::HandlerTable handlers;
    internal::AppRegistry registry(handlers);
    internal::AppEntry browser;  // registered before the file, as the module does
    browser.meta_list = {internal::kBrowserAction};
    browser.disptype = internal::kCodeHandlerType;
    registry.Register(internal::kBrowserGroup, internal::kBrowserAppKey, browser);
    internal::LoadMetaAppConfig("platformmisc:config.xml", registry);

    Ids all;
    for (const auto& [group, keys] : check.groups) {
      for (const auto& [key, items] : keys) {
        for (const CheckedItem& item : items) all.insert(item.id);
      }
    }
    const Ids returned = ReturnedIds(registry);
    Ids unreturned;
    std::set_difference(all.begin(), all.end(), returned.begin(), returned.end(),
                        std::inserter(unreturned, unreturned.end()));
    EXPECT_EQ(FlaggedIds(check), unreturned) << xml;
    return unreturned.size();
  }

  fs::path folder_;
};

std::string Item(int id, const std::vector<std::string>& names) {
  std::string item =
      "<Item><App id='" + std::to_string(id) + "' name='a" + std::to_string(id) + "'/><MetaList>";
  for (const std::string& name : names) item += "<" + name + "/>";
  return item + "</MetaList></Item>\n";
}

std::string AppKey(std::string_view group, std::string_view key,
                   const std::vector<std::vector<std::string>>& lists, int& id) {
  std::string xml = "<" + std::string(group) + "><" + std::string(key) + ">\n";
  for (const auto& names : lists) xml += Item(++id, names);
  return xml + "</" + std::string(key) + "></" + std::string(group) + ">\n";
}

struct ReachCase {
  const char* name;
  std::vector<std::vector<std::string>> lists;  // one app key's items
  std::size_t flagged;                          // how many the linter should flag
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class ReachTable : public ReachabilityTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTable, FlagsExactlyWhatNoSearchReturns) {
  const ReachCase& c = GetParam();
  int id = 0;
  const std::string xml = "<C>\n" + AppKey("G", "K", c.lists, id) + "</C>\n";
  EXPECT_EQ(FlaggedIds(CheckMetaAppConfig(xml)).size(), c.flagged);
  ExpectFlagsMatchSearches(xml);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReachTable,
    ::testing::Values(
        ReachCase{"same_only_name", {{"a"}, {"a"}}, 1},
        ReachCase{"earlier_item_has_another_name", {{"a", "b"}, {"a"}}, 0},
        ReachCase{"a_fresh_name", {{"a"}, {"a", "b"}}, 0},
        ReachCase{"three_items_two_names", {{"a", "b"}, {"a", "b"}, {"a", "b"}}, 1},
        ReachCase{"chain_of_single_names", {{"a"}, {"a", "b"}, {"b"}}, 1},
        // b takes the first item, then a passes it to reach the third.
        ReachCase{"skipping_the_middle", {{"a", "c"}, {"a"}, {"c"}}, 0},
        // Each later item gets its name once the first takes another.
        ReachCase{"a_wider_item_in_front", {{"a", "b", "c"}, {"a"}, {"b"}, {"c"}}, 0},
        ReachCase{"two_wide_items_in_front", {{"a", "b"}, {"a", "b"}, {"a"}, {"b"}}, 2},
        ReachCase{"duplicates_in_a_list", {{"a", "a"}, {"a"}}, 1},
        ReachCase{"spare_names", {{"a", "x"}, {"b", "y"}, {"a", "b"}}, 0},
        // b reaches the last once a and c took the first two.
        ReachCase{"one_way_through", {{"a", "b"}, {"b", "c"}, {"a", "c"}, {"a", "b", "c"}}, 0},
        ReachCase{"no_way_through",
                  {{"a", "b"}, {"b", "c"}, {"a", "c"}, {"a", "b", "c"}, {"a", "b", "c"}},
                  1},
        // Settled by counting: after three items of the same three names,
        // every one of them is spent.
        ReachCase{"same_names_many_items",
                  {{"a", "b", "c"},
                   {"a", "b", "c"},
                   {"a", "b", "c"},
                   {"a", "b", "c"},
                   {"c", "a", "b"},
                   {"a", "b", "c"}},
                  3},
        // Listers of "a" outnumber their other names ({b, c}) only with the
        // third; "d" stays fresh, so the last is returnable.
        ReachCase{
            "counting_one_name", {{"a", "b"}, {"a", "c"}, {"a", "b", "c"}, {"a"}, {"a", "d"}}, 1},
        // As many listers as other names: "d" can still get through.
        ReachCase{"one_short_of_counting", {{"a", "d"}, {"b", "d"}, {"c", "d"}, {"d"}}, 0},
        ReachCase{"a_pool_of_names",
                  {{"a", "b"},
                   {"b", "c"},
                   {"c", "a"},
                   {"a", "b", "c"},
                   {"b"},
                   {"c", "b"},
                   {"d", "a"},
                   {"d"},
                   {"a", "d", "c"}},
                  4}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(ReachabilityTest, TheBuiltInBrowserAppComesFirst) {
  int id = 0;
  ExpectFlagsMatchSearches("<C>\n" +
                           AppKey("Global", "NimboBrowser", {{"OpenUrl"}, {"OpenUrl", "Url"}}, id) +
                           AppKey("Other", "NimboBrowser", {{"OpenUrl"}}, id) + "</C>\n");
}

TEST_F(ReachabilityTest, AppKeysAreJudgedApart) {
  int id = 0;
  ExpectFlagsMatchSearches("<C>\n" + AppKey("G", "K", {{"a"}, {"a"}}, id) +
                           AppKey("G", "L", {{"a"}}, id) + AppKey("H", "K", {{"b"}, {"a"}}, id) +
                           AppKey("G", "K", {{"b"}}, id) + "</C>\n");
}

// Random small app keys: every one the searches decide, the linter must
// decide alike.
TEST_F(ReachabilityTest, RandomAppKeys) {
  std::mt19937 random(14);
  const std::vector<std::string> vocabulary = {"a", "b", "c", "d", "e"};
  std::size_t unreturned = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::vector<std::string>> lists(2 + random() % 6);
    for (auto& names : lists) {
      const std::size_t count = 1 + random() % 3;
      for (std::size_t i = 0; i < count; ++i) {
        names.push_back(vocabulary[random() % vocabulary.size()]);
      }
    }
    int id = 0;
    unreturned += ExpectFlagsMatchSearches("<C>\n" + AppKey("G", "K", lists, id) + "</C>\n");
    if (HasFailure()) break;
  }
  EXPECT_GT(unreturned, 50u);  // the rounds do hold items that no search returns
}

// Larger random app keys, judged by the cheap rules alone (no budget for
// the exact search): what they flag, no search returns, and what they call
// returnable, some search does.
TEST_F(ReachabilityTest, TheCheapRulesAloneAreSound) {
  std::mt19937 random(22);
  const std::vector<std::string> vocabulary = {"a", "b", "c", "d", "e", "f"};
  std::size_t flagged = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::vector<std::string>> lists(4 + random() % 14);
    for (auto& names : lists) {
      const std::size_t count = 1 + random() % 4;
      for (std::size_t i = 0; i < count; ++i) {
        names.push_back(vocabulary[random() % vocabulary.size()]);
      }
    }
    internal::HandlerTable handlers;
    internal::AppRegistry registry(handlers);
    for (std::size_t i = 0; i < lists.size(); ++i) {
      internal::AppEntry entry;
      entry.id = static_cast<int32_t>(i);
      entry.meta_list = lists[i];
      registry.Register("G", "K", entry);
    }
    const Ids returned = ReturnedIds(registry);
    const std::vector<Reach> reach = FindUnreachableEntries(lists, 0);
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const bool is_returned = returned.count(static_cast<int32_t>(i)) != 0;
      if (reach[i] == Reach::kUnreachable) {
        EXPECT_FALSE(is_returned) << "round " << round << ", item " << i;
        ++flagged;
      }
      if (reach[i] == Reach::kReturnable) {
        EXPECT_TRUE(is_returned) << "round " << round << ", item " << i;
      }
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(flagged, 300u);  // the rules do settle many
}

// One app key whose items all list the same ten names: a search takes one
// item per name, so only the first ten can come back, and the cheap rules
// say so for every size, before any budget.
TEST(FindUnreachableEntries, SameNamesSettledWithoutTheSearch) {
  std::vector<std::string> ten;
  for (char c = 'a'; c < 'a' + 10; ++c) ten.push_back(std::string(1, c));
  for (std::size_t items : {100u, 2'000u, 100'000u}) {
    std::vector<std::vector<std::string>> lists(items, ten);
    std::vector<Reach> reach = FindUnreachableEntries(lists, 0);
    EXPECT_EQ(std::count(reach.begin(), reach.end(), Reach::kUnreachable), items - 10) << items;
    EXPECT_EQ(std::count(reach.begin() + 10, reach.end(), Reach::kUnreachable), items - 10);
    reach = FindUnreachableEntries(lists);
    EXPECT_EQ(std::count(reach.begin(), reach.begin() + 10, Reach::kReturnable), 10) << items;
    EXPECT_EQ(std::count(reach.begin(), reach.end(), Reach::kUndecided), 0) << items;
  }
}

// Forty names, listed by 150 items: the forty-first item on is settled
// by counting alone.
TEST(FindUnreachableEntries, CountingReadsListsOfDozensOfNames) {
  std::vector<std::string> forty;
  for (int i = 0; i < 40; ++i) forty.push_back("n" + std::to_string(i));
  const std::vector<std::vector<std::string>> lists(150, forty);
  const std::vector<Reach> reach = FindUnreachableEntries(lists, 0);
  EXPECT_EQ(std::count(reach.begin(), reach.begin() + 40, Reach::kUnreachable), 0);
  EXPECT_EQ(std::count(reach.begin() + 40, reach.end(), Reach::kUnreachable), 110);
}

TEST(FindUnreachableEntries, LargeAppKeysStayCheap) {
  // A hundred thousand items behind one single-name item: each is settled
  // by the cheap rule, none by the search.
  std::vector<std::vector<std::string>> lists(100'000, {"a"});
  lists.push_back({"b"});
  std::vector<Reach> reach = FindUnreachableEntries(lists, 0);
  EXPECT_EQ(reach.front(), Reach::kReturnable);
  EXPECT_EQ(std::count(reach.begin(), reach.end(), Reach::kUnreachable), 99'999);
  EXPECT_EQ(reach.back(), Reach::kReturnable);
}

TEST(FindUnreachableEntries, WhatTheBudgetCannotSettleStaysUndecided) {
  // "d" has two listers and two other names, so counting cannot tell; only
  // the search finds that "a" and "b" leave the third item nothing but "d".
  const std::vector<std::vector<std::string>> lists = {{"a", "d"}, {"a", "b"}, {"b", "d"}, {"d"}};
  EXPECT_EQ(FindUnreachableEntries(lists, 0)[3], Reach::kUndecided);
  EXPECT_EQ(FindUnreachableEntries(lists)[3], Reach::kUnreachable);
}

}  // namespace
}  // namespace tessel::cli
