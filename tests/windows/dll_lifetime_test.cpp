// Loading, unloading and loading tessel.dll again: each load is a fresh
// module, with nothing of the last one left.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "nimbo_control/control.h"
#include "support/values.h"
#include "windows/module_dll.h"

namespace tessel::windows_test {
namespace {

using namespace tessel::testing;

// The MetaList names filed under a group and app key.
std::vector<std::string> MetaNames(ModuleDll& module, const char* group, const char* app_key) {
  DataValue list;
  module.QueryAppMetaList(group, app_key, kMetaListNames, &list);
  std::vector<std::string> names;
  for (const DataValue& name : list) names.push_back(name.asString());
  return names;
}

AppRegisterInfo Block(const char* group, const char* app_key, const char* action) {
  AppRegisterInfo info{};
  std::string(group).copy(info.group, sizeof info.group - 1);
  std::string(app_key).copy(info.appKey, sizeof info.appKey - 1);
  std::string(action).copy(info.actions[0], sizeof info.actions[0] - 1);
  info.actionCount = 1;
  return info;
}

class DllLifetime : public ::testing::Test {
 protected:
  void SetUp() override { nimbo::control::Reset(); }
  void TearDown() override { nimbo::control::Reset(); }
};

TEST_F(DllLifetime, FreeLibraryUnmapsTheModuleAndTheNextLoadStartsAfresh) {
  ASSERT_FALSE(ModuleIsMapped());
  {
    ModuleDll module;
    EXPECT_TRUE(ModuleIsMapped());
    const AppRegisterInfo info = Block("Share", "Notes", "Text");
    EXPECT_TRUE(module.AppRegister(&info));
    EXPECT_EQ(MetaNames(module, "Share", "Notes"), std::vector<std::string>{"Text"});
    EXPECT_TRUE(module.TesselInit());
    EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
  }
  EXPECT_FALSE(ModuleIsMapped());
  // The state released every platform object it held.
  EXPECT_EQ(nimbo::control::LiveObjectCount(), 0u);

  {
    ModuleDll module;
    EXPECT_TRUE(MetaNames(module, "Share", "Notes").empty());
    EXPECT_EQ(MetaNames(module, "Global", "NimboBrowser"), std::vector<std::string>{"OpenUrl"});
    // A new state hands the render service its configuration again.
    EXPECT_EQ(nimbo::control::RenderConfigCount(), 2u);
  }
  EXPECT_FALSE(ModuleIsMapped());
}

TEST_F(DllLifetime, LoadingTwiceSharesOneModuleUntilTheLastFree) {
  std::optional<ModuleDll> first(std::in_place);
  const AppRegisterInfo info = Block("Tools", "Twice", "Go");
  first->AppRegister(&info);
  {
    ModuleDll second;  // the same mapping: the same state
    EXPECT_EQ(MetaNames(second, "Tools", "Twice"), std::vector<std::string>{"Go"});
  }
  EXPECT_TRUE(ModuleIsMapped());
  EXPECT_EQ(MetaNames(*first, "Tools", "Twice"), std::vector<std::string>{"Go"});
  first.reset();
  EXPECT_FALSE(ModuleIsMapped());
}

TEST_F(DllLifetime, AccessorsAloneCreateNoModuleState) {
  ModuleDll module;
  EXPECT_EQ(module.GetAppListCount(List({Obj({{"AppID", Int(3)}})})), 1);
  EXPECT_EQ(module.GetAppListCount(Null()), -1);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 0u);
}

}  // namespace
}  // namespace tessel::windows_test
