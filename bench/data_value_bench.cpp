// DataValue against nlohmann::json doing the same work, side by side.
// Each pair of benchmarks shares its name but for the prefix, so the ratio
// DataValue / nlohmann reads straight off one run.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tessel/data_value.h"

namespace {

using tessel::DataValue;
using Json = nlohmann::json;

// {"Context": {"Type": "Global.NimboBrowser", "Value": {"OpenUrl": "..."}}}
DataValue SmallQuery() {
  DataValue q;
  DataValue& context = q.member("Context");
  context.member("Type") = "Global.NimboBrowser";
  context.member("Value").member("OpenUrl") = "https://example.org/a?b=c";
  return q;
}

Json SmallQueryJson() {
  Json q;
  q["Context"]["Type"] = "Global.NimboBrowser";
  q["Context"]["Value"]["OpenUrl"] = "https://example.org/a?b=c";
  return q;
}

// 100 members, each a list of 10 small tables.
DataValue LargeValue() {
  DataValue v;
  for (int m = 0; m < 100; ++m) {
    DataValue& list = v.member("member" + std::to_string(m));
    for (uint32_t i = 0; i < 10; ++i) {
      DataValue& table = list.at(i);
      table.member("id") = static_cast<int32_t>(i);
      table.member("name") = "item";
      table.member("weight") = 0.5;
    }
  }
  return v;
}

Json LargeValueJson() {
  Json v;
  for (int m = 0; m < 100; ++m) {
    Json& list = v["member" + std::to_string(m)];
    for (int i = 0; i < 10; ++i) {
      Json table;
      table["id"] = i;
      table["name"] = "item";
      table["weight"] = 0.5;
      list.push_back(std::move(table));
    }
  }
  return v;
}

void DataValue_CopySmallQuery(benchmark::State& state) {
  const DataValue source = SmallQuery();
  for (auto _ : state) {
    DataValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Nlohmann_CopySmallQuery(benchmark::State& state) {
  const Json source = SmallQueryJson();
  for (auto _ : state) {
    Json copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void DataValue_CopyLarge(benchmark::State& state) {
  const DataValue source = LargeValue();
  for (auto _ : state) {
    DataValue copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void Nlohmann_CopyLarge(benchmark::State& state) {
  const Json source = LargeValueJson();
  for (auto _ : state) {
    Json copy = source;
    benchmark::DoNotOptimize(copy);
  }
}

void DataValue_MemberOf20(benchmark::State& state) {
  DataValue table;
  for (int i = 0; i < 20; ++i) table.member("key" + std::to_string(i)) = i;
  const std::string key = "key13";
  for (auto _ : state) benchmark::DoNotOptimize(&table.member(key));
}

void Nlohmann_MemberOf20(benchmark::State& state) {
  Json table;
  for (int i = 0; i < 20; ++i) table["key" + std::to_string(i)] = i;
  const std::string key = "key13";
  for (auto _ : state) benchmark::DoNotOptimize(&table[key]);
}

void DataValue_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    DataValue list;
    for (int32_t i = 0; i < 1000; ++i) list.at(static_cast<uint32_t>(list.size())) = i;
    benchmark::DoNotOptimize(list);
  }
}

void Nlohmann_Append1000(benchmark::State& state) {
  for (auto _ : state) {
    Json list = Json::array();
    for (int32_t i = 0; i < 1000; ++i) list.push_back(i);
    benchmark::DoNotOptimize(list);
  }
}

constexpr int kDeep = 100'000;

void DataValue_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* deep = new DataValue;
    DataValue* cursor = deep;
    for (int i = 0; i < kDeep; ++i) cursor = &cursor->member("a");
    state.ResumeTiming();
    delete deep;
  }
}

void Nlohmann_DestroyDeep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* deep = new Json;
    Json* cursor = deep;
    for (int i = 0; i < kDeep; ++i) cursor = &(*cursor)["a"];
    state.ResumeTiming();
    delete deep;
  }
}

BENCHMARK(DataValue_CopySmallQuery);
BENCHMARK(Nlohmann_CopySmallQuery);
BENCHMARK(DataValue_CopyLarge);
BENCHMARK(Nlohmann_CopyLarge);
BENCHMARK(DataValue_MemberOf20);
BENCHMARK(Nlohmann_MemberOf20);
BENCHMARK(DataValue_Append1000);
BENCHMARK(Nlohmann_Append1000);
BENCHMARK(DataValue_DestroyDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann_DestroyDeep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
