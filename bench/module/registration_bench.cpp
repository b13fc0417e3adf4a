// Code registrations as xnAppRegister files them (a block read into an
// entry, its handler filed, the entry registered), one new app key each,
// against the floor of a plain registry: the same entries inserted into a
// std::map of groups of std::maps of app keys. Keys in ascending order over
// 10 groups (as a host registers what it sorted) and in random order, 10k to
// 1M app keys; each entry lists 3 names of a vocabulary of 200.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "module/app_registry.h"
#include "module/handler_table.h"
#include "module/registration_block.h"

namespace {

using tessel::AppRegisterInfo;
using tessel::internal::AppEntry;
using tessel::internal::AppRegistry;
using tessel::internal::HandlerTable;

constexpr int kGroups = 10;
constexpr int kVocabulary = 200;

// The blocks of `keys` registrations: app key i under group i % 10, in
// ascending (order 0) or random (order 1) order of (group, key).
std::vector<AppRegisterInfo> Blocks(int keys, int order) {
  std::vector<AppRegisterInfo> blocks(static_cast<std::size_t>(keys));
  std::mt19937 random(5);
  for (int i = 0; i < keys; ++i) {
    AppRegisterInfo& info = blocks[static_cast<std::size_t>(i)];
    std::memset(&info, 0, sizeof info);
    // Ascending by group first, then by key within the group.
    const int group = i * kGroups / keys;
    std::snprintf(info.group, sizeof info.group, "Group%d", group);
    std::snprintf(info.appKey, sizeof info.appKey, "app%08d", i);
    std::snprintf(info.des, sizeof info.des, "Registered app number %d", i);
    for (int a = 0; a < 3; ++a) {
      std::snprintf(info.actions[a], sizeof info.actions[a], "action%u",
                    static_cast<unsigned>(random() % kVocabulary));
    }
    info.actionCount = 3;
  }
  if (order == 1) std::shuffle(blocks.begin(), blocks.end(), std::mt19937(11));
  return blocks;
}

const std::vector<AppRegisterInfo>& BlocksOf(int keys, int order) {
  static std::map<std::pair<int, int>, std::vector<AppRegisterInfo>> made;
  auto& blocks = made[{keys, order}];
  if (blocks.empty()) blocks = Blocks(keys, order);
  return blocks;
}

void BM_Register(benchmark::State& state) {
  const auto& blocks = BlocksOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    HandlerTable handlers;
    auto registry = std::make_unique<AppRegistry>(handlers);
    for (const AppRegisterInfo& info : blocks)
      tessel::internal::RegisterBlock(info, handlers, *registry);
    benchmark::DoNotOptimize(registry.get());
    state.PauseTiming();
    registry.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}

void BM_RegisterFloor(benchmark::State& state) {
  const auto& blocks = BlocksOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  using Plain =
      std::map<std::string, std::map<std::string, std::vector<AppEntry>, std::less<>>, std::less<>>;
  for (auto _ : state) {
    auto plain = std::make_unique<Plain>();
    for (const AppRegisterInfo& info : blocks) {
      (*plain)[std::string(tessel::internal::FieldText(info.group, sizeof info.group))]
              [std::string(tessel::internal::FieldText(info.appKey, sizeof info.appKey))]
                  .push_back(tessel::internal::EntryFromBlock(info));
    }
    benchmark::DoNotOptimize(plain.get());
    state.PauseTiming();
    plain.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
      ->ArgNames({"keys", "order"})
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
}

BENCHMARK(BM_Register)->Apply(Sizes);
BENCHMARK(BM_RegisterFloor)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
