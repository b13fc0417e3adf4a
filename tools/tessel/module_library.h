// The module, loaded the way the client loads it: by file, then each of the
// eight exports by its undecorated name, and nothing else.

#ifndef TESSEL_TOOLS_TESSEL_MODULE_LIBRARY_H_
#define TESSEL_TOOLS_TESSEL_MODULE_LIBRARY_H_

#include <filesystem>
#include <stdexcept>

#include "tessel/tessel.h"

namespace tessel::cli {

struct ModuleExports {
  XnTesselInitFn tesselInit = nullptr;
  XnAppRegisterFn appRegister = nullptr;
  XnAppSearchFn appSearch = nullptr;
  XnAppSearchByActionFn appSearchByAction = nullptr;
  XnGetAppListCountFn getAppListCount = nullptr;
  XnGetAppInfoFn getAppInfo = nullptr;
  XnQueryAppMetaListFn queryAppMetaList = nullptr;
  XnAppRequestFn appRequest = nullptr;
};

class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One load of the library, kept for the rest of the process.
class ModuleLibrary {
 public:
  // Throws ModuleLoadError when the file cannot be loaded or lacks an export.
  explicit ModuleLibrary(const std::filesystem::path& path);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  const ModuleExports& exports() const { return exports_; }

 private:
  void* handle_ = nullptr;
  ModuleExports exports_;
};

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_MODULE_LIBRARY_H_
