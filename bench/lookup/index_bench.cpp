// Searches that visit only the app keys the index names, against the walk
// over every group and app key, on registries of 100 to 100,000 entries.
// Each entry lists 3 to 6 names of a vocabulary of 200. Counters:
//   items           items appended per call
//   ns_per_item     time per appended item
//   allocs_per_item heap allocations per appended item, the result list's
//                   and the query's own included (one untimed call)
// index_memory reports the heap bytes that the index adds.
//
// The QueryShape rows grow one dimension of the query x10 at a time on the
// registry of 10,000 entries: the length of a key with many members, the
// members of a long key, the context items, the one-member tables that a
// context value gathers into its result data, the depth of a value.
// Counters: heap_bytes and allocs, what one untimed call asks of the heap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_registry.h"
#include "lookup/context_search.h"
#include "lookup/result_data.h"
#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/handler_table.h"
#include "support/reference_walk.h"

namespace {

using namespace bench;
using tessel::DataValue;
using tessel::internal::AppRegistry;
using tessel::internal::HandlerTable;

struct Fixture {
  explicit Fixture(int entries) : registry(handlers) {
    std::mt19937 random(7);
    int id = 0;
    {
      // Filed in bulk, as the configuration loader files them.
      AppRegistry::BulkRegistration bulk(registry);
      for (const auto& [group, key] : Places(entries))
        registry.Register(group, key, MakeEntry(++id, random));
    }
    groups = registry.Snapshot();
  }
  HandlerTable handlers;
  AppRegistry registry;
  AppRegistry::Groups groups;
};

Fixture& FixtureOf(int entries) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& slot = fixtures[entries];
  if (!slot) slot = std::make_unique<Fixture>(entries);
  return *slot;
}

DataValue Query(int names) {
  DataValue query;
  for (int i = 0; i < names; ++i) query.member(Name(i * 37 % kVocabulary)) = "value";
  return query;
}

enum class Path { kIndex, kWalk };

// Runs `search` (which fills the result it is given) as the benchmark's
// body, then once more counting allocations, and sets the counters.
template <typename Search>
void RunSearch(benchmark::State& state, Search search) {
  int64_t items = 0;
  for (auto _ : state) {
    DataValue result;
    search(&result);
    items = result.size();
    benchmark::DoNotOptimize(result);
  }
  int64_t allocations = 0;
  {
    CountAllocations counting;
    DataValue result;
    search(&result);
    result.reset();
    allocations = counting.Count();
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["ns_per_item"] =
      benchmark::Counter(static_cast<double>(items) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_item"] =
      items > 0 ? static_cast<double>(allocations) / static_cast<double>(items) : 0.0;
}

template <Path path>
void ByAction(benchmark::State& state) {
  Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  const DataValue query = Query(static_cast<int>(state.range(1)));
  RunSearch(state, [&](DataValue* result) {
    if constexpr (path == Path::kIndex) {
      tessel::internal::SearchByAction(tessel::internal::RegistryView(f.registry), query, result,
                                       "");
    } else {
      tessel::internal::WalkSearchByAction(f.groups, f.handlers, query, result, "");
    }
  });
}

template <Path path>
void Fallback(benchmark::State& state) {
  Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  const DataValue query = Query(1);
  RunSearch(state, [&](DataValue* result) {
    if constexpr (path == Path::kIndex) {
      tessel::internal::SearchAll(tessel::internal::RegistryView(f.registry), query, result);
    } else {
      tessel::internal::WalkSearchAll(f.groups, f.handlers, query, result);
    }
  });
}

// A query of `names` distinct keys that no entry lists, searched by action
// and by the fallback over 10,000 entries: the cost of the names alone (each
// item found would carry a copy of the whole query).
void ManyKeys(benchmark::State& state) {
  Fixture& f = FixtureOf(10000);
  const int names = static_cast<int>(state.range(0));
  DataValue query;
  for (int i = 0; i < names; ++i) query.member("key" + std::to_string(i)) = i;
  for (auto _ : state) {
    DataValue result;
    benchmark::DoNotOptimize(tessel::internal::SearchByAction(
        tessel::internal::RegistryView(f.registry), query, &result, ""));
    benchmark::DoNotOptimize(
        tessel::internal::SearchAll(tessel::internal::RegistryView(f.registry), query, &result));
  }
}

// Registering every entry of a registry, from empty: per-entry cost.
void Register(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const auto places = Places(entries);
  for (auto _ : state) {
    state.PauseTiming();
    auto handlers = std::make_unique<HandlerTable>();
    auto registry = std::make_unique<AppRegistry>(*handlers);
    std::mt19937 random(7);
    state.ResumeTiming();
    int id = 0;
    for (const auto& [group, key] : places) registry->Register(group, key, MakeEntry(++id, random));
    state.PauseTiming();
    registry.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * entries);
}

// `keys` app keys whose entries all list one name, registered in key order
// (0), reverse order (1) or a random order (2), then one search for the
// name: the index keeps its listings ordered as they are registered, so the
// order must cost at most a log factor.
void RegisterOrder(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(keys));
  for (int i = 0; i < keys; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "k%08d", i);
    names.emplace_back(key);
  }
  if (state.range(1) == 1) std::reverse(names.begin(), names.end());
  if (state.range(1) == 2) std::shuffle(names.begin(), names.end(), std::mt19937(11));
  AppEntry entry;
  entry.meta_list = {"shared"};
  DataValue query;
  query.member("shared") = 1;
  for (auto _ : state) {
    HandlerTable handlers;
    AppRegistry registry(handlers);
    for (const std::string& key : names) registry.Register("G", key, entry);
    DataValue result;
    benchmark::DoNotOptimize(tessel::internal::SearchByAction(
        tessel::internal::RegistryView(registry), query, &result, ""));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

// One and five names at each size; fifty (x10 the names) on the two
// largest.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000, 100000}) b->Args({n, 1})->Args({n, 5});
  for (int n : {10000, 100000}) b->Args({n, 50});
}

// ---- Query shapes --------------------------------------------------------

// Runs `call` as the benchmark's body, then once more counting what it asks
// of the heap.
template <typename Call>
void RunShape(benchmark::State& state, Call call) {
  for (auto _ : state) call();
  CountAllocations counting;
  call();
  state.counters["heap_bytes"] = static_cast<double>(counting.Bytes());
  state.counters["allocs"] = static_cast<double>(counting.Count());
}

// {key: {m0: 0, m1: 1, ...}}: a key of `key_bytes` bytes whose value has
// `members` members, none of them listed by an entry.
DataValue LongKeyValue(std::size_t key_bytes, int members) {
  DataValue table;
  table.ensureArray();
  for (int i = 0; i < members; ++i) table.member("m" + std::to_string(i)) = i;
  DataValue value;
  value.member(std::string(key_bytes, 'k')) = std::move(table);
  return value;
}

// The three searches over one value: by action, the fallback, and the
// context search naming the first group.
void SearchValue(benchmark::State& state, const DataValue& value) {
  Fixture& f = FixtureOf(10000);
  DataValue context_query;
  context_query.member("Context").member("Type") = f.groups.begin()->first;
  context_query.member("Context").member("Value") = value;
  RunShape(state, [&] {
    DataValue result;
    tessel::internal::RegistryView view(f.registry);
    benchmark::DoNotOptimize(tessel::internal::SearchByAction(view, value, &result, ""));
    benchmark::DoNotOptimize(tessel::internal::SearchAll(view, value, &result));
    benchmark::DoNotOptimize(tessel::internal::SearchByContext(view, context_query, &result));
  });
}

// A key of 10 to 100,000 bytes with 1,000 members.
void KeyBytes(benchmark::State& state) {
  SearchValue(state, LongKeyValue(static_cast<std::size_t>(state.range(0)), 1000));
}

// 100 to 100,000 members under a key of 1,000 bytes.
void Members(benchmark::State& state) {
  SearchValue(state, LongKeyValue(1000, static_cast<int>(state.range(0))));
}

// A context of 100 to 100,000 items, each naming one app key with a value
// of one member that its entries may list.
void ContextItems(benchmark::State& state) {
  Fixture& f = FixtureOf(10000);
  const auto& [group, keys] = *f.groups.begin();
  const std::string type = group + "." + keys.begin()->first;
  DataValue query;
  DataValue& context = query.member("Context");
  for (int i = 0; i < state.range(0); ++i) {
    DataValue& item = context.at(static_cast<uint32_t>(i));
    item.member("Type") = type;
    item.member("Value").member(Name(i % kVocabulary)) = i;
  }
  RunShape(state, [&] {
    DataValue result;
    benchmark::DoNotOptimize(tessel::internal::SearchByContext(
        tessel::internal::RegistryView(f.registry), query, &result));
  });
}

// The result data of a context value that is a sequence of 2,000 to 200,000
// one-member tables, their keys in random order, one in four taken again.
void ResultData(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  std::mt19937 random(11);
  DataValue value;
  for (int i = 0; i < elements; ++i) {
    auto key = static_cast<int>(random() % static_cast<unsigned>(elements - elements / 4));
    value.at(static_cast<uint32_t>(i)).member("key" + std::to_string(key)) = i;
  }
  RunShape(state, [&] { benchmark::DoNotOptimize(tessel::internal::MakeResultData(value)); });
}

// A value nested 1,000 to 100,000 levels under a name that the first
// group's entries list, through the context search.
void Depth(benchmark::State& state) {
  Fixture& f = FixtureOf(10000);
  DataValue query;
  DataValue& item = query.member("Context");
  item.member("Type") = f.groups.begin()->first;
  DataValue* cursor = &item.member("Value").member(Name(0));
  for (int64_t i = 0; i < state.range(0); ++i) cursor = &cursor->member("level");
  *cursor = "bottom";
  RunShape(state, [&] {
    DataValue result;
    benchmark::DoNotOptimize(tessel::internal::SearchByContext(
        tessel::internal::RegistryView(f.registry), query, &result));
  });
}

void TenfoldSteps(benchmark::internal::Benchmark* b, int64_t from, int64_t to) {
  for (int64_t n = from; n <= to; n *= 10) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(KeyBytes)->Name("QueryShape/KeyBytes")->Apply([](auto* b) {
  TenfoldSteps(b, 10, 100000);
});
BENCHMARK(Members)->Name("QueryShape/Members")->Apply([](auto* b) {
  TenfoldSteps(b, 100, 100000);
});
BENCHMARK(ContextItems)->Name("QueryShape/ContextItems")->Apply([](auto* b) {
  TenfoldSteps(b, 100, 100000);
});
BENCHMARK(ResultData)->Name("QueryShape/ResultData")->Apply([](auto* b) {
  TenfoldSteps(b, 2000, 200000);
});
BENCHMARK(Depth)->Name("QueryShape/Depth")->Apply([](auto* b) { TenfoldSteps(b, 1000, 100000); });

BENCHMARK(ByAction<Path::kIndex>)->Name("ByAction/index")->Apply(Sizes);
BENCHMARK(ByAction<Path::kWalk>)->Name("ByAction/walk")->Apply(Sizes);
BENCHMARK(Fallback<Path::kIndex>)
    ->Name("Fallback/index")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(Fallback<Path::kWalk>)
    ->Name("Fallback/walk")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK(ManyKeys)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterOrder)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2}})
    ->ArgNames({"keys", "order"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Register)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
