// Heap bytes per entry that a registry holds after loading generated
// configuration files of 1,000 to 100,000 items, beside the file's own bytes
// per item: what the module keeps of a file, as a multiple of the file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../lookup/counting_allocator.h"
#include "generated_config.h"
#include "module/app_registry.h"
#include "module/config_loader.h"
#include "module/handler_table.h"
#include "nimbo_control/control.h"

int main() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "tessel-config-memory";
  fs::create_directories(folder);
  nimbo::control::SetAliasFolder("platformmisc:", folder.string());
  std::printf("%10s %16s %16s %10s %18s %18s\n", "entries", "bytes/entry", "file bytes/entry",
              "ratio", "index bytes/entry", "store bytes/entry");
  for (int items : {1000, 10000, 100000}) {
    const std::string file = "config-" + std::to_string(items) + ".xml";
    { std::ofstream(folder / file, std::ios::binary) << tessel::bench::MakeConfigXml(items); }
    const double file_bytes = static_cast<double>(fs::file_size(folder / file)) / items;
    long long before = LiveHeapBytes();
    auto handlers = std::make_unique<tessel::internal::HandlerTable>();
    auto registry = std::make_unique<tessel::internal::AppRegistry>(*handlers);
    tessel::internal::LoadMetaAppConfig("platformmisc:" + file, *registry);
    const double held = static_cast<double>(LiveHeapBytes() - before) / items;
    const double index = static_cast<double>(registry->IndexHeapBytes()) / items;
    const double store = static_cast<double>(registry->StoreHeapBytes()) / items;
    std::printf("%10d %16.1f %16.1f %9.2fx %18.1f %18.1f\n", items, held, file_bytes,
                held / file_bytes, index, store);
    registry.reset();
    handlers.reset();
    fs::remove(folder / file);
  }
  fs::remove_all(folder);
  return 0;
}
