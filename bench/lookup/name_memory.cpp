// Heap bytes per distinct meta name, for registrations that each bring 64
// new action names, from 1,000 to 100,000 registrations (64,000 to 6.4
// million names): the whole registry, and the part the name table and the
// names' own bytes take, and the meta name index. Run by hand: build/bin/name_memory

#include <cstdio>
#include <memory>
#include <string>

#include "counting_allocator.h"
#include "module/app_registry.h"
#include "module/entry/app_entry.h"
#include "module/handler_table.h"

int main() {
  constexpr int kNamesPerRegistration = 64;
  std::printf("%14s %10s %12s %18s %18s %16s\n", "registrations", "names", "bytes/name",
              "store bytes/name", "index bytes/name", "name bytes/name");
  for (int registrations : {1'000, 10'000, 100'000}) {
    long long before = LiveHeapBytes();
    auto handlers = std::make_unique<tessel::internal::HandlerTable>();
    auto registry = std::make_unique<tessel::internal::AppRegistry>(*handlers);
    long long name_bytes = 0;
    for (int r = 0; r < registrations; ++r) {
      tessel::internal::AppEntry entry;
      entry.id = r;
      entry.name = "App" + std::to_string(r);
      for (int n = 0; n < kNamesPerRegistration; ++n) {
        entry.meta_list.push_back("a" + std::to_string(r * kNamesPerRegistration + n));
        name_bytes += static_cast<long long>(entry.meta_list.back().size());
      }
      registry->Register("Group", "app" + std::to_string(r), entry);
    }
    const double names = static_cast<double>(registrations) * kNamesPerRegistration;
    const double total = static_cast<double>(LiveHeapBytes() - before);
    const double store = static_cast<double>(registry->StoreHeapBytes());
    const double index = static_cast<double>(registry->IndexHeapBytes());
    std::printf("%14d %10.0f %12.1f %18.1f %18.1f %16.1f\n", registrations, names, total / names,
                store / names, index / names, static_cast<double>(name_bytes) / names);
  }
  return 0;
}
