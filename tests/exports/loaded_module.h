// The module as a host sees it: libtessel loaded by name, its eight exports
// looked up, unloaded again when the object goes. Each object is a fresh
// module state.

#ifndef TESSEL_TESTS_EXPORTS_LOADED_MODULE_H_
#define TESSEL_TESTS_EXPORTS_LOADED_MODULE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "nimbo_control/control.h"
#include "tessel/tessel.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tessel::testing {

// Loading by name: dlopen and its kin, or their Windows counterparts.
namespace library {
#if defined(_WIN32)
inline void* Open() {
  HMODULE handle = LoadLibraryA(TESSEL_MODULE_PATH);
  if (handle == nullptr) {
    throw std::runtime_error("LoadLibrary: error " + std::to_string(GetLastError()));
  }
  return reinterpret_cast<void*>(handle);
}
inline void* Find(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
inline void Close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
inline bool IsLoaded() { return GetModuleHandleA(TESSEL_MODULE_PATH) != nullptr; }
#else
inline void* Open() {
  void* handle = dlopen(TESSEL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  return handle;
}
inline void* Find(void* handle, const char* name) { return dlsym(handle, name); }
inline void Close(void* handle) { dlclose(handle); }
inline bool IsLoaded() {
  void* handle = dlopen(TESSEL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}
#endif
}  // namespace library

class LoadedModule {
 public:
  LoadedModule() {
    handle_ = library::Open();
    TesselInit = Find<XnTesselInitFn>("xnTesselInit");
    AppRegister = Find<XnAppRegisterFn>("xnAppRegister");
    AppSearch = Find<XnAppSearchFn>("xnAppSearch");
    AppSearchByAction = Find<XnAppSearchByActionFn>("xnAppSearchByAction");
    GetAppListCount = Find<XnGetAppListCountFn>("xnGetAppListCount");
    GetAppInfo = Find<XnGetAppInfoFn>("xnGetAppInfo");
    QueryAppMetaList = Find<XnQueryAppMetaListFn>("xnQueryAppMetaList");
    AppRequest = Find<XnAppRequestFn>("xnAppRequest");
  }
  ~LoadedModule() { library::Close(handle_); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  XnTesselInitFn TesselInit;
  XnAppRegisterFn AppRegister;
  XnAppSearchFn AppSearch;
  XnAppSearchByActionFn AppSearchByAction;
  XnGetAppListCountFn GetAppListCount;
  XnGetAppInfoFn GetAppInfo;
  XnQueryAppMetaListFn QueryAppMetaList;
  XnAppRequestFn AppRequest;

  // Registers an app in code; `actions` go into the slots in order.
  bool Register(const char* group, const char* appKey, std::vector<const char*> actions,
                AppHandler handler = nullptr, const char* des = "") {
    AppRegisterInfo info;
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.group, group, sizeof info.group - 1);
    std::strncpy(info.appKey, appKey, sizeof info.appKey - 1);
    std::strncpy(info.des, des, sizeof info.des - 1);
    info.handler = handler;
    for (size_t i = 0; i < actions.size(); ++i)
      std::strncpy(info.actions[i], actions[i], sizeof info.actions[i] - 1);
    info.actionCount = static_cast<uint32_t>(actions.size());
    return AppRegister(&info);
  }

  // The MetaList names under a group (and app key), as strings.
  std::vector<std::string> MetaNames(const char* group, const char* appKey, uint32_t flags = 1) {
    DataValue list;
    QueryAppMetaList(group, appKey, flags, &list);
    std::vector<std::string> names;
    for (const DataValue& name : list) names.push_back(name.asString());
    return names;
  }

 private:
  template <typename Fn>
  Fn Find(const char* name) {
    void* symbol = library::Find(handle_, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Fn>(symbol);
  }

  void* handle_;
};

// True while libtessel is mapped in this process.
inline bool ModuleIsLoaded() { return library::IsLoaded(); }

// Runs `body` on a fresh module and unloads it afterwards. The body runs on
// a thread of its own: a thread-local object with a destructor, made inside
// the library by a value copy, keeps the library mapped until its thread
// ends, and a module that stays mapped keeps its state.
inline void WithFreshModule(const std::function<void(LoadedModule&)>& body) {
  ASSERT_FALSE(ModuleIsLoaded()) << "an earlier module is still loaded";
  auto module = std::make_unique<LoadedModule>();
  std::thread([&] { body(*module); }).join();
  module.reset();
  EXPECT_FALSE(ModuleIsLoaded()) << "the module stayed loaded after dlclose";
}

// Resets the platform before and after each test.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { nimbo::control::Reset(); }
  void TearDown() override { nimbo::control::Reset(); }
};

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_EXPORTS_LOADED_MODULE_H_
