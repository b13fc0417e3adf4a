// The host program's analyses as their inputs grow tenfold:
//  - which items no query can return (`tessel check`), on app keys whose
//    items list the same ten names, names drawn from a pool of forty, and
//    names of their own;
//  - `tessel explain` over registries of many distinct names: a search by
//    action for a name listed nowhere (the near-miss search over every
//    listed name) beside one for a listed name, and a context search whose
//    name misses every item of a group (near misses per item), one whose
//    name another group lists (the app keys that do are named), and queries
//    of ten to a thousand names listed nowhere;
//  - `tessel check` of a file whose items all lack their wrapper, over
//    1,000 app keys (one finding per app key, the rest folded into it);
//  - `tessel diff` of two configuration files of 1,000 to 1,000,000 items
//    over 1,000 app keys, the second with one item in a hundred changed, one
//    in a thousand gone and as many new.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "check/config_check.h"
#include "check/unreachable_items.h"
#include "diff/config_diff.h"
#include "explain/explain_search.h"

namespace tessel::cli {
namespace {

constexpr int kSizes[] = {1'000, 10'000, 100'000};

using Lists = std::vector<std::vector<std::string>>;

Lists SameNames(int items) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("Name" + std::to_string(i));
  return Lists(static_cast<std::size_t>(items), ten);
}

Lists PoolOfNames(int items) {
  std::mt19937 random(7);
  Lists lists(static_cast<std::size_t>(items));
  for (auto& names : lists) {
    const int count = 4 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) names.push_back("Name" + std::to_string(random() % 40));
  }
  return lists;
}

Lists OwnNames(int items) {
  Lists lists(static_cast<std::size_t>(items));
  for (int i = 0; i < items; ++i) {
    for (int k = 0; k < 5; ++k)
      lists[i].push_back("Name" + std::to_string(i) + "." + std::to_string(k));
  }
  return lists;
}

template <Lists (*Make)(int)>
void BM_Unreachable(benchmark::State& state) {
  const Lists lists = Make(static_cast<int>(state.range(0)));
  std::size_t undecided = 0;
  for (auto _ : state) {
    std::vector<Reach> reach = FindUnreachableEntries(lists);
    undecided = static_cast<std::size_t>(std::count(reach.begin(), reach.end(), Reach::kUndecided));
    benchmark::DoNotOptimize(reach.data());
  }
  state.counters["undecided"] = static_cast<double>(undecided);
}

// `entries` code registrations over 100 groups of 10 app keys, each
// listing two names of its own: 2 * entries distinct names.
ExplainSetup ManyNames(int entries) {
  ExplainSetup setup;
  setup.no_config = true;
  for (int i = 0; i < entries; ++i) {
    Registration registration;
    registration.group = "Group" + std::to_string(i % 100);
    registration.app_key = "Key" + std::to_string(i / 100 % 10);
    registration.des = "app " + std::to_string(i);
    registration.handler = false;
    registration.actions = {"Action" + std::to_string(i), "Action" + std::to_string(i) + ".url"};
    setup.registrations.push_back(std::move(registration));
  }
  return setup;
}

void RunExplain(benchmark::State& state, ExplainedSearch search, const char* query,
                const char* group = "Group7") {
  const ExplainSetup setup = ManyNames(static_cast<int>(state.range(0)));
  ExplainRequest request;
  request.search = search;
  for (auto _ : state) {
    request.query = DataValue();
    request.query.member(query) = DataValue(1);
    if (search == ExplainedSearch::kContext) {
      request.query = DataValue();
      DataValue& context = request.query.member("Context");
      context.member("Type") = DataValue(group);
      context.member("Value").member(query) = DataValue(1);
    }
    DataValue explanation = ExplainSearch(setup, request);
    benchmark::DoNotOptimize(explanation);
  }
}

void BM_ExplainActionListedName(benchmark::State& state) {
  RunExplain(state, ExplainedSearch::kByAction, "Action7");
}
void BM_ExplainActionNearMiss(benchmark::State& state) {
  RunExplain(state, ExplainedSearch::kByAction, "actoin7x");
}
void BM_ExplainContextNearMisses(benchmark::State& state) {
  RunExplain(state, ExplainedSearch::kContext, "action7");
}
// A name that another group lists: the app keys that do are named.
void BM_ExplainContextListedElsewhere(benchmark::State& state) {
  RunExplain(state, ExplainedSearch::kContext, "Action7", "Group8");
}

// A query of many names listed nowhere, over 10,000 entries: near misses
// are looked up for the first few names only, so the names cost what the
// index lookups cost.
void BM_ExplainActionManyNames(benchmark::State& state) {
  const ExplainSetup setup = ManyNames(10'000);
  ExplainRequest request;
  request.search = ExplainedSearch::kByAction;
  for (auto _ : state) {
    request.query = DataValue();
    for (int64_t i = 0; i < state.range(0); ++i) {
      request.query.member("actoin" + std::to_string(i) + "x") = DataValue(1);
    }
    DataValue explanation = ExplainSearch(setup, request);
    benchmark::DoNotOptimize(explanation);
  }
}

// A configuration file of `items` items over 100 groups of 10 app keys; each
// lists a name of its app key, one of a pool of forty and one of its own.
// `edited`: one item in a hundred has another description, one in a
// thousand is left out and as many come new.
std::string DiffFile(int items, bool edited) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("tessel-diff-bench-" + std::to_string(items) + (edited ? "-new.xml" : "-old.xml"));
  std::ofstream out(file, std::ios::binary);
  out << "<MetaAppConfig>\n";
  constexpr int kGroups = 100;
  constexpr int kKeys = 10;
  for (int g = 0; g < kGroups; ++g) {
    out << "<Group" << g << ">\n";
    for (int k = 0; k < kKeys; ++k) {
      out << "<Key" << k << ">\n";
      for (int i = g * kKeys + k; i < items; i += kGroups * kKeys) {
        if (edited && i % 1000 == 7) continue;
        const int id = edited && i % 1000 == 9 ? items + i : i;
        out << "<Item><App id=\"" << id << "\" name=\"App" << id << "\" view=\"main\" des=\""
            << (edited && i % 100 == 3 ? "changed" : "an app") << "\"/><MetaList><Key" << k
            << "Name/><Pool" << i % 40 << "/><Own" << i << "/></MetaList></Item>\n";
      }
      out << "</Key" << k << ">\n";
    }
    out << "</Group" << g << ">\n";
  }
  out << "</MetaAppConfig>\n";
  return file.string();
}

void BM_Diff(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::string old_file = DiffFile(items, false);
  const std::string new_file = DiffFile(items, true);
  int32_t searches = 0;
  for (auto _ : state) {
    DataValue diff = DiffConfigs(old_file, new_file);
    searches = diff.find("summary")->find("searches")->intValue();
    benchmark::DoNotOptimize(diff);
  }
  state.counters["searches"] = searches;
  state.counters["items"] = items;
  std::filesystem::remove(old_file);
  std::filesystem::remove(new_file);
}

void BM_CheckMissingWrappers(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  std::string text = "<C>";
  for (int k = 0; k < 1000; ++k) {
    text += "<G" + std::to_string(k) + "><K>";
    for (int i = k; i < items; i += 1000) {
      text += "<App id='" + std::to_string(i) + "' name='a'/><MetaList><Text/><Own" +
              std::to_string(i) + "/></MetaList>";
    }
    text += "</K></G" + std::to_string(k) + ">";
  }
  text += "</C>";
  std::size_t findings = 0;
  for (auto _ : state) {
    ConfigCheck check = CheckMetaAppConfig(text);
    findings = check.diagnostics.size();
    benchmark::DoNotOptimize(check);
  }
  state.counters["findings"] = static_cast<double>(findings);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Unreachable<SameNames>)->Apply(Sizes);
BENCHMARK(BM_Unreachable<PoolOfNames>)->Apply(Sizes);
BENCHMARK(BM_Unreachable<OwnNames>)->Apply(Sizes);
BENCHMARK(BM_ExplainActionListedName)->Apply(Sizes);
BENCHMARK(BM_ExplainActionNearMiss)->Apply(Sizes);
BENCHMARK(BM_ExplainContextNearMisses)->Apply(Sizes);
BENCHMARK(BM_ExplainContextListedElsewhere)->Apply(Sizes);
BENCHMARK(BM_CheckMissingWrappers)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diff)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ExplainActionManyNames)->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessel::cli

BENCHMARK_MAIN();
