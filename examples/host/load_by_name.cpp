// The example host's other half: loads the module at run time and reaches
// the exports through their names only, as the messaging client does (it
// loads tessel.dll by name). It links the DataValue library and the
// platform, never the module.
//
//   example_load_by_name PLATFORM_DIR DATA_DIR

#include <nimbo_control/control.h>
#include <tessel/tessel.h>

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// guide: load-by-name
#if defined(_WIN32)
using ModuleHandle = HMODULE;
// The DLL is found beside the program (or on the DLL search path).
ModuleHandle LoadModule() {
  return LoadLibraryW(L"tessel.dll");
}
void* FindExport(ModuleHandle module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}
#else
using ModuleHandle = void*;
// The installed module's file, which CMake knows: $<TARGET_FILE:Tessel::tessel>.
ModuleHandle LoadModule() {
  return dlopen(TESSEL_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
}
void* FindExport(ModuleHandle module, const char* name) {
  return dlsym(module, name);
}
#endif

// Each export has its type in tessel.h: XnTesselInitFn, XnAppSearchFn, ...
template <typename Fn>
Fn Export(ModuleHandle module, const char* name) {
  return reinterpret_cast<Fn>(FindExport(module, name));
}
// guide: end

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: example_load_by_name PLATFORM_DIR DATA_DIR\n");
    return 2;
  }
  nimbo::control::SetAliasFolder(nimbo::control::kPlatformAlias, argv[1]);
  nimbo::control::SetAliasFolder(nimbo::control::kDataAlias, argv[2]);

  // guide: call-by-name
  ModuleHandle module = LoadModule();
  if (module == nullptr) {
    std::fprintf(stderr, "example_load_by_name: the module cannot be loaded\n");
    return 1;
  }
  auto init = Export<tessel::XnTesselInitFn>(module, "xnTesselInit");
  auto search = Export<tessel::XnAppSearchFn>(module, "xnAppSearch");
  auto count = Export<tessel::XnGetAppListCountFn>(module, "xnGetAppListCount");
  if (init == nullptr || search == nullptr || count == nullptr) return 1;
  init();
  tessel::DataValue query;
  query.member("Context").member("Type") = "Notes.Editor";
  query.member("Context").member("Value").member("Text") = "by name";
  tessel::DataValue result;
  search(query, &result);
  std::printf("by name: %d item(s)\n", count(result));
  // guide: end
  return count(result) == 1 ? 0 : 1;
}
