// JSON text of deep values, one line and indented, at x10 steps of depth.
// The "bytes" counter is the size of the text written; for the indented rows
// "vs_compact" is that size over the one-line text's, which stays flat when
// indentation stops growing with depth.

#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace

BENCHMARK_MAIN();
