#include "module_library.h"

#include <dlfcn.h>

namespace tessel::cli {

namespace {

template <typename Fn>
void Resolve(void* handle, const std::string& path, const char* name, Fn& out) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    throw ModuleLoadError("the module " + path + " does not export " + name);
  }
  out = reinterpret_cast<Fn>(symbol);
}

}  // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw ModuleLoadError("cannot load the module: " +
                          std::string(reason != nullptr ? reason : path));
  }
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
    dlclose(handle_);
    throw;
  }
}

// The library stays loaded until the process ends; the module's own exit
// work tears its state down then. tessel runs one command and exits, so
// unloading earlier gains nothing, and it is not safe everywhere: a library
// that schedules its tear-down with atexit can be called after dlclose when
// a runtime (ThreadSanitizer's, for one) files that work without the
// library's handle.
ModuleLibrary::~ModuleLibrary() = default;

}  // namespace tessel::cli
