// The module as a host sees it: libtessel loaded by name (TESSEL_MODULE_PATH),
// its eight exports looked up, unloaded again when the object goes. Each
// object is a fresh module state.

#ifndef TESSEL_TESTS_SUPPORT_LOADED_MODULE_H_
#define TESSEL_TESTS_SUPPORT_LOADED_MODULE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_system/module_library.h"
#include "nimbo_control/control.h"
#include "tessel/tessel.h"

namespace tessel::testing {

// The exports are called as members: module.app_search(&query, &result).
class LoadedModule : public cli::ModuleExports {
 public:
  LoadedModule() : library_(TESSEL_MODULE_PATH, cli::ModuleLibrary::Unload::kOnDestruction) {
    static_cast<cli::ModuleExports&>(*this) = library_.Exports();
  }

  // Registers an app in code; `actions` go into the slots in order.
  bool Register(const char* group, const char* app_key, std::vector<const char*> actions,
                AppHandler handler = nullptr, const char* des = "") {
    AppRegisterInfo info;
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.group, group, sizeof info.group - 1);
    std::strncpy(info.appKey, app_key, sizeof info.appKey - 1);
    std::strncpy(info.des, des, sizeof info.des - 1);
    info.handler = handler;
    for (size_t i = 0; i < actions.size(); ++i)
      std::strncpy(info.actions[i], actions[i], sizeof info.actions[i] - 1);
    info.actionCount = static_cast<uint32_t>(actions.size());
    return app_register(&info);
  }

  // The MetaList names under a group (and app key), as strings.
  std::vector<std::string> MetaNames(const char* group, const char* app_key,
                                     uint32_t flags = kMetaListNames) {
    DataValue list;
    query_app_meta_list(group, app_key, flags, &list);
    std::vector<std::string> names;
    for (const DataValue& name : list) names.push_back(name.asString());
    return names;
  }

 private:
  cli::ModuleLibrary library_;
};

// True while libtessel is mapped in this process.
inline bool ModuleIsLoaded() {
  return cli::ModuleLibrary::IsLoaded(TESSEL_MODULE_PATH);
}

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

#endif  // TESSEL_TESTS_SUPPORT_LOADED_MODULE_H_
