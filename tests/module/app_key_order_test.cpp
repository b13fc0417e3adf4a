// The walk-order labels of the index's app keys: they order app keys as
// their names do after every addition, and adding costs a bounded number of
// labels per app key whatever the order of additions.

#include "module/index/app_key_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tessel::internal {
namespace {

using Records = std::map<std::string, AppKeyEntryList, std::less<>>;

std::string Key(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "m%07d", i);
  return key;
}

// Keys in orders that a list labelling finds hard: ascending and
// descending, always next to one fixed key from either side, from the
// middle outwards, shuffled.
std::vector<std::string> Order(int kind, int n) {
  std::vector<std::string> keys;
  switch (kind) {
    case 0:
      for (int i = 0; i < n; ++i) keys.push_back(Key(i));
      break;
    case 1:
      for (int i = n; i > 0; --i) keys.push_back(Key(i));
      break;
    case 2:  // each just after "a": descending behind a fixed key
      keys.push_back("a");
      for (int i = n; i > 1; --i) keys.push_back(Key(i));
      break;
    case 3:  // each just before "z": ascending in front of a fixed key
      keys.push_back("z");
      for (int i = 1; i < n; ++i) keys.push_back(Key(i));
      break;
    case 4:  // from the middle outwards, alternating sides
      for (int i = 0; i < n; ++i) keys.push_back(Key(n / 2 + (i % 2 == 0 ? i / 2 : -(i / 2) - 1)));
      break;
    default:
      for (int i = 0; i < n; ++i) keys.push_back(Key(i));
      std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  }
  return keys;
}

// Adds the keys of `order` under two groups; returns the labels given per
// app key, after checking that the labels order the app keys as their
// names do (every `check_every` additions and at the end).
double LabelsPerAppKey(const std::vector<std::string>& order, std::size_t check_every) {
  const std::string groups[] = {"G", "H"};
  Records records[2];
  AppKeyOrder app_keys;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int g = static_cast<int>(i % 3 == 0);
    auto record = records[g].emplace(order[i], AppKeyEntryList()).first;
    // Its predecessor in walk order, as the registry finds it.
    uint32_t before = AppKeyOrder::kNone;
    if (record != records[g].begin()) {
      before = std::prev(record)->second.order_id;
    } else if (g == 1 && !records[0].empty()) {
      before = records[0].rbegin()->second.order_id;
    }
    app_keys.Reserve();
    record->second.order_id = app_keys.Add(&groups[g], &*record, before);
    if ((i + 1) % check_every != 0 && i + 1 != order.size()) continue;
    uint64_t previous = 0;
    for (int h = 0; h < 2; ++h) {
      for (const auto& [key, entry] : records[h]) {
        const uint32_t id = entry.order_id;
        EXPECT_EQ(app_keys[id].record->first, key);
        EXPECT_LT(previous, app_keys.Label(id)) << groups[h] << "/" << key;
        if (previous >= app_keys.Label(id)) return 0;
        previous = app_keys.Label(id);
      }
    }
  }
  return static_cast<double>(app_keys.LabelsGiven()) / static_cast<double>(order.size());
}

TEST(AppKeyOrderTest, LabelsFollowTheNamesInEveryOrderOfAdditions) {
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE("order " + std::to_string(kind));
    LabelsPerAppKey(Order(kind, 3000), 97);
  }
}

// The labels given per app key grow with the log of their number at most:
// ten times the app keys, at most a few labels more each.
TEST(AppKeyOrderTest, AddingCostsAFewLabelsPerAppKeyInAnyOrder) {
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE("order " + std::to_string(kind));
    const double small = LabelsPerAppKey(Order(kind, 5'000), 5'000);
    const double large = LabelsPerAppKey(Order(kind, 50'000), 50'000);
    EXPECT_LE(small, 40.0);
    EXPECT_LE(large, 40.0);
    EXPECT_LE(large, small + 8.0);
  }
}

}  // namespace
}  // namespace tessel::internal
