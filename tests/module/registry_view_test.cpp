// The read view the searches use: which app keys each visit hands over, in
// which order, and what it says of them.

#include "module/registry_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/app_registry.h"
#include "support/entries.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

// One visited app key, its entries by id.
struct Seen {
  std::string group;
  std::string key;
  std::vector<int32_t> ids;
  uint32_t first_listing;

  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << seen.group << "/" << seen.key << " first " << seen.first_listing;
}

class RegistryViewTest : public ::testing::Test {
 protected:
  RegistryViewTest() : registry_(handlers_) {
    registry_.Register("G", "b", Entry(1, {"x"}));
    registry_.Register("G", "ab", Entry(2, {"y"}));
    registry_.Register("G", "a", Entry(3, {"z"}));
    registry_.Register("G", "a", Entry(4, {"x", "y"}));
    registry_.Register("G", "\xC3\xA9", Entry(5, {"x"}));  // after every ASCII key
    registry_.Register("H", "a", Entry(6, {"y"}));
    registry_.Register("F", "a", Entry(7, {"w"}));
    registry_.Register("F", "c", Entry(8, {"x"}));
  }

  // Returns a recorder for a visit, and where it records.
  auto Recorder(std::vector<Seen>& seen) {
    return [&seen](const AppKeyEntries& app_key) {
      std::vector<int32_t> ids;
      for (const StoredEntry& entry : app_key.entries) ids.push_back(entry.Id());
      seen.push_back(
          {std::string(app_key.group), std::string(app_key.key), ids, app_key.first_listing});
    };
  }

  HandlerTable handlers_;
  AppRegistry registry_;
};

TEST_F(RegistryViewTest, AppKeysOfAGroupInByteOrderOrOneOfThem) {
  RegistryView view(registry_);
  std::vector<Seen> all, one, none, unknown;
  view.ForEachAppKey("G", "", Recorder(all));
  EXPECT_EQ(all, (std::vector<Seen>{{"G", "a", {3, 4}, 0},
                                    {"G", "ab", {2}, 0},
                                    {"G", "b", {1}, 0},
                                    {"G", "\xC3\xA9", {5}, 0}}));
  view.ForEachAppKey("G", "ab", Recorder(one));
  EXPECT_EQ(one, (std::vector<Seen>{{"G", "ab", {2}, 0}}));
  view.ForEachAppKey("G", "A", Recorder(none));  // compared exactly
  EXPECT_TRUE(none.empty());
  view.ForEachAppKey("g", "", Recorder(unknown));
  EXPECT_TRUE(unknown.empty());
}

TEST_F(RegistryViewTest, OneAppKeyInEveryGroupHoldingIt) {
  RegistryView view(registry_);
  std::vector<Seen> seen, none;
  view.ForEachGroupHolding("a", Recorder(seen));
  EXPECT_EQ(seen,
            (std::vector<Seen>{{"F", "a", {7}, 0}, {"G", "a", {3, 4}, 0}, {"H", "a", {6}, 0}}));
  view.ForEachGroupHolding("", Recorder(none));
  EXPECT_TRUE(none.empty());
}

TEST_F(RegistryViewTest, AppKeysListingANameOnceEachInWalkOrder) {
  struct Case {
    const char* what;
    std::vector<std::string_view> names;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases = {
      {"one name",
       {"x"},
       {{"F", "c", {8}, 0}, {"G", "a", {3, 4}, 1}, {"G", "b", {1}, 0}, {"G", "\xC3\xA9", {5}, 0}}},
      {"several names, one app key listing two",
       {"y", "z"},
       {{"G", "a", {3, 4}, 0}, {"G", "ab", {2}, 0}, {"H", "a", {6}, 0}}},
      {"a name twice", {"w", "w"}, {{"F", "a", {7}, 0}}},
      {"names nobody lists among others", {"nobody", "w", "none"}, {{"F", "a", {7}, 0}}},
      {"no name listed", {"nobody"}, {}},
      {"no names", {}, {}},
  };
  RegistryView view(registry_);
  for (const Case& c : cases) {
    std::vector<NameInParts> names;
    for (std::string_view name : c.names) names.push_back(NameInParts::Whole(name));
    std::vector<Seen> seen;
    view.ForEachAppKeyListingAny(names, Recorder(seen));
    EXPECT_EQ(seen, c.seen) << c.what;
  }
}

// Each name that an app key's entries list, at its first position among
// the names, with the entries that list it: whether the names are few or
// many, given once or again.
TEST_F(RegistryViewTest, AVisitSaysWhichEntriesListEachName) {
  using Listed = std::pair<uint32_t, uint64_t>;  // name, bits of the early entries
  auto listed_at_g_a = [&](const std::vector<std::string_view>& spelled) {
    std::vector<NameInParts> names;
    for (std::string_view name : spelled) names.push_back(NameInParts::Whole(name));
    std::vector<Listed> seen;
    RegistryView view(registry_);
    view.ForEachAppKeyListingAny(names, [&](const AppKeyEntries& app_key) {
      if (app_key.group != "G" || app_key.key != "a") return;
      for (const ListedName& listed : app_key.listed)
        seen.push_back({listed.name, listed.entries.Early()});
    });
    return seen;
  };
  // G/a: entry 0 lists z, entry 1 lists x and y.
  EXPECT_EQ(listed_at_g_a({"y", "z", "x"}), (std::vector<Listed>{{0, 2}, {1, 1}, {2, 2}}));
  EXPECT_EQ(listed_at_g_a({"w", "y", "y", "nobody", "y"}), (std::vector<Listed>{{1, 2}}));
  std::vector<std::string_view> many;
  for (int i = 0; i < 4; ++i) many.insert(many.end(), {"x", "w", "z"});
  EXPECT_EQ(listed_at_g_a(many), (std::vector<Listed>{{0, 2}, {2, 1}}));
}

TEST_F(RegistryViewTest, ANameInPartsFindsWhatItsBytesSpell) {
  registry_.Register("S", "a", Entry(10, {"a.b.c"}));
  registry_.Register("S", "b", Entry(11, {"Share", "Share."}));
  auto parted = [](std::string_view head, std::string_view tail) {
    return NameInParts{head, tail, true, NameHasher().Add(head).Add(".").Add(tail).Value()};
  };
  struct Case {
    const char* what;
    NameInParts name;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases = {
      {"split at the first dot", parted("a", "b.c"), {{"S", "a", {10}, 0}}},
      {"split at the second dot", parted("a.b", "c"), {{"S", "a", {10}, 0}}},
      {"whole", NameInParts::Whole("a.b.c"), {{"S", "a", {10}, 0}}},
      {"a prefix only", parted("a", "b"), {}},
      {"longer", parted("a.b", "cd"), {}},
      {"empty member", parted("Share", ""), {{"S", "b", {11}, 0}}},
      {"the key alone", NameInParts::Whole("Share"), {{"S", "b", {11}, 0}}},
  };
  RegistryView view(registry_);
  for (const Case& c : cases) {
    std::vector<Seen> seen;
    view.ForEachAppKeyListingAny({&c.name, 1}, Recorder(seen));
    EXPECT_EQ(seen, c.seen) << c.what;
  }
}

// A name that only ExMetaLists hold lists no app key, whether the index has
// room for its id or not, until an entry lists it in its MetaList.
TEST(RegistryViewNamesTest, ANameOnlyExMetaListsHoldListsNoAppKey) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("G", "a", Entry(1, {"x"}, {"only-ex"}));
  registry.Register("G", "b", Entry(2, {}, {"later"}));  // no MetaList: nothing indexed
  auto keys_listing = [&](std::string_view name) {
    RegistryView view(registry);
    const NameInParts whole = NameInParts::Whole(name);
    std::vector<std::string> keys;
    view.ForEachAppKeyListingAny(
        {&whole, 1}, [&](const AppKeyEntries& app_key) { keys.emplace_back(app_key.key); });
    EXPECT_EQ(view.MostAppKeysListingOne({&whole, 1}), keys.size()) << name;
    return keys;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys_listing("only-ex"), Keys{});
  EXPECT_EQ(keys_listing("later"), Keys{});
  EXPECT_EQ(keys_listing("unknown"), Keys{});
  registry.Register("G", "c", Entry(3, {"later", "new"}));
  EXPECT_EQ(keys_listing("later"), Keys{"c"});
  EXPECT_EQ(keys_listing("new"), Keys{"c"});
  EXPECT_EQ(keys_listing("only-ex"), Keys{});
  EXPECT_EQ(keys_listing("x"), Keys{"a"});
}

// The index orders its listings as app keys are registered, in any order:
// the listing of a name reads as the walk would, each app key once with its
// first listing entry, whether the app keys came sorted, reversed, shuffled,
// or each one twice (an app key's second listing entry is no new app key).
TEST(RegistryViewOrderTest, ListingsReadInWalkOrderWhateverTheRegistrationOrder) {
  constexpr int kKeys = 1000;
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("k" + std::to_string(10000 + i));
  std::vector<Seen> walk_order;
  for (const std::string& key : keys) walk_order.push_back({"G", key, {}, 0});

  std::vector<std::string> reversed(keys.rbegin(), keys.rend());
  std::vector<std::string> shuffled = keys;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  std::vector<std::string> twice = shuffled;
  twice.insert(twice.end(), reversed.begin(), reversed.end());
  const std::vector<std::pair<const char*, const std::vector<std::string>*>> orders = {
      {"sorted", &keys}, {"reversed", &reversed}, {"shuffled", &shuffled}, {"twice", &twice}};
  for (const auto& [what, order] : orders) {
    for (bool bulk : {false, true}) {
      HandlerTable handlers;
      AppRegistry registry(handlers);
      if (bulk) {
        // Half before, half in bulk: the bulk orders its listings at its end.
        const std::size_t half = order->size() / 2;
        for (std::size_t i = 0; i < half; ++i) registry.Register("G", (*order)[i], Entry(0, {"x"}));
        AppRegistry::BulkRegistration in_bulk(registry);
        for (std::size_t i = half; i < order->size(); ++i)
          registry.Register("G", (*order)[i], Entry(0, {"x"}));
        EXPECT_THROW(RegistryView{registry}, std::logic_error) << "a view during a bulk";
      } else {
        for (const std::string& key : *order) registry.Register("G", key, Entry(0, {"x"}));
      }
      RegistryView view(registry);
      std::vector<Seen> seen;
      const NameInParts x = NameInParts::Whole("x");
      view.ForEachAppKeyListingAny({&x, 1}, [&](const AppKeyEntries& app_key) {
        seen.push_back(
            {std::string(app_key.group), std::string(app_key.key), {}, app_key.first_listing});
      });
      EXPECT_EQ(seen, walk_order) << what << (bulk ? ", half in bulk" : "");
    }
  }
}

// What a visit hands out stays valid for the view's life: its own thread
// may open another view, but not register (that could move the entries).
TEST_F(RegistryViewTest, TheThreadHoldingAViewMayReadAgainButNotRegister) {
  {
    RegistryView view(registry_);
    RegistryView again(registry_);
    EXPECT_THROW(registry_.Register("G", "new", Entry(9, {"x"})), std::logic_error);
    std::vector<Seen> seen;
    again.ForEachAppKey("G", "new", Recorder(seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(&view.Handlers(), &handlers_);
  }
  ASSERT_TRUE(registry_.Register("G", "new", Entry(9, {"x"})));
  RegistryView view(registry_);
  std::vector<Seen> seen;
  view.ForEachAppKey("G", "new", Recorder(seen));
  EXPECT_EQ(seen, (std::vector<Seen>{{"G", "new", {9}, 0}}));
}

}  // namespace
}  // namespace tessel::internal
