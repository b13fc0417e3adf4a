#include "host_system/module_library.h"

#include "host_system/host_system.h"
#include "host_system/utf8_path.h"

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
    Resolve(handle_, path, "xnTesselInit", exports_.tessel_init);
    Resolve(handle_, path, "xnAppRegister", exports_.app_register);
    Resolve(handle_, path, "xnAppSearch", exports_.app_search);
    Resolve(handle_, path, "xnAppSearchByAction", exports_.app_search_by_action);
    Resolve(handle_, path, "xnGetAppListCount", exports_.get_app_list_count);
    Resolve(handle_, path, "xnGetAppInfo", exports_.get_app_info);
    Resolve(handle_, path, "xnQueryAppMetaList", exports_.query_app_meta_list);
    Resolve(handle_, path, "xnAppRequest", exports_.app_request);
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
  if (unload_ == Unload::kOnDestruction) FreeSharedLibrary(handle_);
}

bool ModuleLibrary::IsLoaded(const std::filesystem::path& path) {
  return SharedLibraryIsLoaded(path);
}

}  // namespace tessel::cli
