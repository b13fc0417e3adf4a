// The module, loaded the way the client loads it: by file, then each of the
// eight exports by its undecorated name, and nothing else. The program and
// the tests that play the client both load it this way.

#ifndef TESSEL_TOOLS_TESSEL_HOST_SYSTEM_MODULE_LIBRARY_H_
#define TESSEL_TOOLS_TESSEL_HOST_SYSTEM_MODULE_LIBRARY_H_

#include <filesystem>
#include <stdexcept>

#include "tessel/tessel.h"

namespace tessel::cli {

struct ModuleExports {
  XnTesselInitFn tessel_init = nullptr;
  XnAppRegisterFn app_register = nullptr;
  XnAppSearchFn app_search = nullptr;
  XnAppSearchByActionFn app_search_by_action = nullptr;
  XnGetAppListCountFn get_app_list_count = nullptr;
  XnGetAppInfoFn get_app_info = nullptr;
  XnQueryAppMetaListFn query_app_meta_list = nullptr;
  XnAppRequestFn app_request = nullptr;
};

class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One load of the library, kept for the rest of the process unless it is
// asked to unload on destruction.
class ModuleLibrary {
 public:
  enum class Unload { kAtExit, kOnDestruction };

  // Throws ModuleLoadError when the file cannot be loaded or lacks an export.
  explicit ModuleLibrary(const std::filesystem::path& path, Unload unload = Unload::kAtExit);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  const ModuleExports& Exports() const { return exports_; }

  // Whether the library at `path` is loaded in this process, by anyone.
  static bool IsLoaded(const std::filesystem::path& path);

 private:
  void* handle_ = nullptr;
  Unload unload_;
  ModuleExports exports_;
};

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_HOST_SYSTEM_MODULE_LIBRARY_H_
