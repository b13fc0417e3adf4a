// Loading, unloading and loading tessel.dll again: each load is a fresh
// module, with nothing of the last one left.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "nimbo_control/control.h"
#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::windows_test {
namespace {

using namespace tessel::testing;

AppRegisterInfo Block(const char* group, const char* app_key, const char* action) {
  AppRegisterInfo info{};
  std::string(group).copy(info.group, sizeof info.group - 1);
  std::string(app_key).copy(info.appKey, sizeof info.appKey - 1);
  std::string(action).copy(info.actions[0], sizeof info.actions[0] - 1);
  info.actionCount = 1;
  return info;
}

class DllLifetime : public PlatformTest {};

TEST_F(DllLifetime, FreeLibraryUnmapsTheModuleAndTheNextLoadStartsAfresh) {
  ASSERT_FALSE(ModuleIsLoaded());
  {
    LoadedModule module;
    EXPECT_TRUE(ModuleIsLoaded());
    const AppRegisterInfo info = Block("Share", "Notes", "Text");
    EXPECT_TRUE(module.app_register(&info));
    EXPECT_EQ(module.MetaNames("Share", "Notes"), std::vector<std::string>{"Text"});
    EXPECT_TRUE(module.tessel_init());
    EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
  }
  EXPECT_FALSE(ModuleIsLoaded());
  // The state released every platform object it held.
  EXPECT_EQ(nimbo::control::LiveObjectCount(), 0u);

  {
    LoadedModule module;
    EXPECT_TRUE(module.MetaNames("Share", "Notes").empty());
    EXPECT_EQ(module.MetaNames("Global", "NimboBrowser"), std::vector<std::string>{"OpenUrl"});
    // A new state hands the render service its configuration again.
    EXPECT_EQ(nimbo::control::RenderConfigCount(), 2u);
  }
  EXPECT_FALSE(ModuleIsLoaded());
}

TEST_F(DllLifetime, LoadingTwiceSharesOneModuleUntilTheLastFree) {
  std::optional<LoadedModule> first(std::in_place);
  const AppRegisterInfo info = Block("Tools", "Twice", "Go");
  first->app_register(&info);
  {
    LoadedModule second;  // the same mapping: the same state
    EXPECT_EQ(second.MetaNames("Tools", "Twice"), std::vector<std::string>{"Go"});
  }
  EXPECT_TRUE(ModuleIsLoaded());
  EXPECT_EQ(first->MetaNames("Tools", "Twice"), std::vector<std::string>{"Go"});
  first.reset();
  EXPECT_FALSE(ModuleIsLoaded());
}

TEST_F(DllLifetime, AccessorsAloneCreateNoModuleState) {
  LoadedModule module;
  EXPECT_EQ(module.get_app_list_count(List({Obj({{"AppID", Int(3)}})})), 1);
  EXPECT_EQ(module.get_app_list_count(Null()), -1);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 0u);
}

}  // namespace
}  // namespace tessel::windows_test
