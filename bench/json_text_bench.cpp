// JSON text of deep values, one line and indented, at x10 steps of depth.
// The "bytes" counter is the size of the text written; for the indented rows
// "vs_compact" is that size over the one-line text's, which stays flat when
// indentation stops growing with depth.
//
// Then a search's result item beside the JSON text of its data, at x10
// steps of size: the item is one block (the table and the copy of the
// data); "vs_json" is its bytes over the one-line text's.

#include <benchmark/benchmark.h>

#include <string>

#include "data/sorted_table.h"
#include "data/value_block.h"
#include "tessel/data_value.h"
#include "tessel/json.h"

namespace {

using tessel::DataValue;

// {"a": [{"a": [ ... 1 ... ]}]}: tables and sequences in turn, `depth` levels.
DataValue Deep(int depth) {
  DataValue value;
  DataValue* cursor = &value;
  for (int i = 0; i < depth; ++i) cursor = (i % 2 == 0) ? &cursor->member("a") : &cursor->at(0);
  *cursor = 1;
  return value;
}

void WriteDeep(benchmark::State& state, unsigned indent) {
  const DataValue value = Deep(static_cast<int>(state.range(0)));
  const double compact = static_cast<double>(tessel::toJson(value).size());
  std::size_t written = 0;
  for (auto _ : state) {
    std::string text = tessel::toJson(value, indent);
    written = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(written);
  state.counters["vs_compact"] = static_cast<double>(written) / compact;
}

void Json_WriteDeepCompact(benchmark::State& state) {
  WriteDeep(state, 0);
}

void Json_WriteDeepIndented(benchmark::State& state) {
  WriteDeep(state, 2);
}

// Reading back the indented text: white space grows with depth no more than
// the text does.
void Json_ReadDeepIndented(benchmark::State& state) {
  const std::string text = tessel::toJson(Deep(static_cast<int>(state.range(0))), 2);
  for (auto _ : state) {
    DataValue value = tessel::fromJson(text);
    benchmark::DoNotOptimize(&value);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The three shapes of data, `n` elements or members each.
DataValue TableOfTexts(int n) {
  DataValue data;
  for (int i = 0; i < n; ++i) data.member("key" + std::to_string(i)) = "value " + std::to_string(i);
  return data;
}

DataValue ListOfIntegers(int n) {
  DataValue data;
  for (int i = 0; i < n; ++i) data.append(i);
  return data;
}

DataValue ListOfSmallTables(int n) {
  DataValue data;
  for (int i = 0; i < n; ++i) {
    data.append(DataValue::table({{"id", i}, {"name", "n" + std::to_string(i)}, {"ok", true}}));
  }
  return data;
}

void ResultItemOf(benchmark::State& state, DataValue (*make)(int)) {
  const DataValue data = make(static_cast<int>(state.range(0)));
  const tessel::internal::SortedTable::Key key("Data");
  tessel::internal::BlockPlan plan;
  plan.AddTable(1);
  if (!plan.AddCopy(data)) return state.SkipWithError("not planned in a block");
  for (auto _ : state) {
    tessel::internal::ValueBlock block(plan);
    DataValue item;
    tessel::internal::SortedTable table(block, item, 1);
    block.SetCopy(table.Add(key), data);
    benchmark::DoNotOptimize(&item);
  }
  const double json = static_cast<double>(tessel::toJson(data).size());
  state.counters["item_bytes"] = static_cast<double>(plan.Bytes());
  state.counters["vs_json"] = static_cast<double>(plan.Bytes()) / json;
}

void Json_ResultItemOfTexts(benchmark::State& state) {
  ResultItemOf(state, TableOfTexts);
}
void Json_ResultItemOfIntegers(benchmark::State& state) {
  ResultItemOf(state, ListOfIntegers);
}
void Json_ResultItemOfSmallTables(benchmark::State& state) {
  ResultItemOf(state, ListOfSmallTables);
}

BENCHMARK(Json_WriteDeepCompact)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Json_WriteDeepIndented)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Json_ReadDeepIndented)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(Json_ResultItemOfTexts)->RangeMultiplier(10)->Range(1'000, 100'000);
BENCHMARK(Json_ResultItemOfIntegers)->RangeMultiplier(10)->Range(1'000, 100'000);
BENCHMARK(Json_ResultItemOfSmallTables)->RangeMultiplier(10)->Range(1'000, 100'000);

}  // namespace

BENCHMARK_MAIN();
