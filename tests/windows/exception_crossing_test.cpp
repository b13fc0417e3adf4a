// An exception thrown on one side of the DLL boundary reaches the other:
// the C++ runtime is one set of DLLs for the whole process, so a handler's
// exception passes through the module's frames to the host, as the module
// catches nothing.

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::windows_test {
namespace {

using namespace tessel::testing;

bool TESSEL_CALL ThrowingHandler(uint32_t, DataValue) {
  throw std::runtime_error("from handler");
}

TEST(DllExceptions, AHandlersExceptionReachesTheHostAndTheModuleGoesOn) {
  LoadedModule module;
  AppRegisterInfo info{};
  std::string("Tools").copy(info.group, sizeof info.group - 1);
  std::string("Thrower").copy(info.appKey, sizeof info.appKey - 1);
  std::string("Go").copy(info.actions[0], sizeof info.actions[0] - 1);
  info.actionCount = 1;
  info.handler = &ThrowingHandler;
  ASSERT_TRUE(module.app_register(&info));

  DataValue found;
  ASSERT_TRUE(module.app_search_by_action("Thrower", Obj({{"Go", Int(1)}}), &found));
  ASSERT_EQ(module.get_app_list_count(found), 1);
  auto ignore = [](int32_t, uint32_t, int32_t, const char*, const char*, int32_t, DataValue) {};
  EXPECT_THROW(module.app_request(found.at(0), 5, ignore), std::runtime_error);

  // Dispatch holds no lock, so nothing stays taken: the module goes on.
  DataValue again;
  EXPECT_TRUE(module.app_search_by_action("Thrower", Obj({{"Go", Int(2)}}), &again));
  EXPECT_EQ(module.get_app_list_count(again), 1);
}

}  // namespace
}  // namespace tessel::windows_test
