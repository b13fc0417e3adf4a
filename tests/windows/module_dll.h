// tessel.dll as the messaging client holds it: loaded by name with
// LoadLibrary, its eight exports looked up with GetProcAddress, freed with
// FreeLibrary.

#ifndef TESSEL_TESTS_WINDOWS_MODULE_DLL_H_
#define TESSEL_TESTS_WINDOWS_MODULE_DLL_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdexcept>
#include <string>

#include "tessel/tessel.h"

namespace tessel::windows_test {

// Loads the module at run time and hands its entry points to tests as typed function pointers.
// Constructing a ModuleDll loads the library and then resolves each export, throwing if either
// step fails; destroying it gives back its load. ModuleIsMapped only asks the loader and takes no
// reference, so it does not itself keep the module mapped.
inline constexpr const wchar_t* kModuleName = L"tessel.dll";

// True while tessel.dll is mapped in this process.
inline bool ModuleIsMapped() {
  return GetModuleHandleW(kModuleName) != nullptr;
}

class ModuleDll {
 public:
  // Windows counts loads per process: a second ModuleDll alive at the same time gets the same
  // mapping, which lasts until both are gone.
  ModuleDll() : module_(LoadLibraryW(kModuleName)) {
    if (module_ == nullptr) {
      throw std::runtime_error("LoadLibrary failed: " + std::to_string(GetLastError()));
    }
    TesselInit = Export<XnTesselInitFn>("xnTesselInit");
    AppRegister = Export<XnAppRegisterFn>("xnAppRegister");
    AppSearch = Export<XnAppSearchFn>("xnAppSearch");
    AppSearchByAction = Export<XnAppSearchByActionFn>("xnAppSearchByAction");
    GetAppListCount = Export<XnGetAppListCountFn>("xnGetAppListCount");
    GetAppInfo = Export<XnGetAppInfoFn>("xnGetAppInfo");
    QueryAppMetaList = Export<XnQueryAppMetaListFn>("xnQueryAppMetaList");
    AppRequest = Export<XnAppRequestFn>("xnAppRequest");
  }
  ~ModuleDll() { FreeLibrary(module_); }
  // A copy would call FreeLibrary a second time for a single load.
  ModuleDll(const ModuleDll&) = delete;
  ModuleDll& operator=(const ModuleDll&) = delete;

  XnTesselInitFn TesselInit;
  XnAppRegisterFn AppRegister;
  XnAppSearchFn AppSearch;
  XnAppSearchByActionFn AppSearchByAction;
  XnGetAppListCountFn GetAppListCount;
  XnGetAppInfoFn GetAppInfo;
  XnQueryAppMetaListFn QueryAppMetaList;
  XnAppRequestFn AppRequest;

 private:
  template <typename Fn>
  Fn Export(const char* name) {
    FARPROC address = GetProcAddress(module_, name);
    if (address == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    // The cast is unchecked, so each name must be paired with the pointer type of its own
    // signature and calling convention.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
  }

  HMODULE module_;
};

}  // namespace tessel::windows_test

#endif  // TESSEL_TESTS_WINDOWS_MODULE_DLL_H_
