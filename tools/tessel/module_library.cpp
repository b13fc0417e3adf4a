#include "module_library.h"

#include "host_system.h"
#include "utf8_path.h"

namespace tessel::cli {

namespace {

template <typename Fn>
void Resolve(void* handle, const std::filesystem::path& path, const char* name, Fn& out) {
  void* symbol = FindExport(handle, name);
  if (symbol == nullptr) {
    throw ModuleLoadError("the module " + Utf8Of(path) + " does not export " + name);
  }
  out = reinterpret_cast<Fn>(symbol);
}

}  // namespace

ModuleLibrary::ModuleLibrary(const std::filesystem::path& path, Unload unload) : unload_(unload) {
  std::string reason;
  handle_ = LoadSharedLibrary(path, reason);
  if (handle_ == nullptr) throw ModuleLoadError("cannot load the module: " + reason);
  try {
    Resolve(handle_, path, "xnTesselInit", exports_.tesselInit);
    Resolve(handle_, path, "xnAppRegister", exports_.appRegister);
    Resolve(handle_, path, "xnAppSearch", exports_.appSearch);
    Resolve(handle_, path, "xnAppSearchByAction", exports_.appSearchByAction);
    Resolve(handle_, path, "xnGetAppListCount", exports_.getAppListCount);
    Resolve(handle_, path, "xnGetAppInfo", exports_.getAppInfo);
    Resolve(handle_, path, "xnQueryAppMetaList", exports_.queryAppMetaList);
    Resolve(handle_, path, "xnAppRequest", exports_.appRequest);
  } catch (...) {
    FreeSharedLibrary(handle_);
    throw;
  }
}

// By default the library stays loaded until the process ends; the module's
// own exit work tears its state down then. tessel runs one command and
// exits, so unloading earlier gains nothing, and it is not safe everywhere:
// a library that schedules its tear-down with atexit can be called after
// dlclose when a runtime (ThreadSanitizer's, for one) files that work without
// the library's handle. Tests that need a fresh module state unload it.
ModuleLibrary::~ModuleLibrary() {
  if (unload_ == Unload::onDestruction) FreeSharedLibrary(handle_);
}

bool ModuleLibrary::IsLoaded(const std::filesystem::path& path) {
  return SharedLibraryIsLoaded(path);
}

}  // namespace tessel::cli
