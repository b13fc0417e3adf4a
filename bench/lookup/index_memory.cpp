// Heap bytes per entry of registries of 1,000 to 100,000 entries, the share
// that the meta name index adds to the rest of the registry, and what the
// entries' names and texts take (name_memory: what a distinct name costs).

#include <cstdio>
#include <memory>
#include <random>

#include "bench_registry.h"
#include "counting_allocator.h"
#include "lookup/context_search.h"
#include "module/app_registry.h"
#include "module/handler_table.h"

int main() {
  std::printf("%10s %16s %22s %12s %18s\n", "entries", "bytes/entry", "index bytes/entry",
              "index share", "store bytes/entry");
  for (int entries : {1000, 10000, 100000}) {
    const auto places = bench::Places(entries);
    long long before = LiveHeapBytes();
    auto handlers = std::make_unique<tessel::internal::HandlerTable>();
    auto registry = std::make_unique<tessel::internal::AppRegistry>(*handlers);
    std::mt19937 random(7);
    int id = 0;
    for (const auto& [group, key] : places)
      registry->Register(group, key, bench::MakeEntry(++id, random));
    tessel::DataValue query, result;
    query.member(bench::Name(0)) = "value";
    tessel::internal::SearchAll(tessel::internal::RegistryView(*registry), query,
                                &result);  // puts the first name's app keys in order
    result.reset();
    query.reset();
    double total = static_cast<double>(LiveHeapBytes() - before);
    double index = static_cast<double>(registry->IndexHeapBytes());
    double store = static_cast<double>(registry->StoreHeapBytes());
    std::printf("%10d %16.1f %22.1f %11.1f%% %18.1f\n", entries, total / entries, index / entries,
                100.0 * index / (total - index), store / entries);
  }
  return 0;
}
