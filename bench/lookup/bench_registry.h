// The registries the index benchmarks run on: entries spread over app keys
// (two per key on average) in a few groups, each listing 3 to 6 names of a
// vocabulary of 200.

#ifndef TESSEL_BENCH_LOOKUP_BENCH_REGISTRY_H_
#define TESSEL_BENCH_LOOKUP_BENCH_REGISTRY_H_

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "module/entry/app_entry.h"

namespace bench {

using tessel::internal::AppEntry;

constexpr int kVocabulary = 200;
constexpr int kGroups = 16;

inline std::string Name(int i) {
  return "action" + std::to_string(i);
}

inline std::vector<std::pair<std::string, std::string>> Places(int entries) {
  // Two entries per app key on average, over a few groups.
  std::mt19937 random(42);
  std::vector<std::pair<std::string, std::string>> places;
  for (int i = 0; i < entries; ++i) {
    int key = static_cast<int>(random() % static_cast<unsigned>(entries / 2 + 1));
    places.emplace_back("group" + std::to_string(key % kGroups), "app" + std::to_string(key));
  }
  return places;
}

inline AppEntry MakeEntry(int id, std::mt19937& random) {
  AppEntry entry;
  entry.id = id;
  entry.name = "App" + std::to_string(id);
  entry.des = "An app of the benchmark";
  entry.view = "main";
  entry.disptype = 1;
  for (int n = 3 + static_cast<int>(random() % 4); n > 0; --n) {
    entry.meta_list.push_back(Name(static_cast<int>(random() % kVocabulary)));
  }
  return entry;
}

}  // namespace bench

#endif  // TESSEL_BENCH_LOOKUP_BENCH_REGISTRY_H_
