// Running out of memory at every allocation of an operation in turn: the
// registry never keeps half an entry, a failed creation of the module state
// leaves nothing behind, and the loader releases what it obtained.

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "lookup/search_by_action.h"
#include "module/app_registry.h"
#include "module/config_loader.h"
#include "module/module_state.h"
#include "module/registration_block.h"
#include "nimbo_control/control.h"
#include "support/entries.h"
#include "support/failing_allocator.h"

namespace tessel::internal {
namespace {

using testing::Entry;

// Runs `step` with its k-th allocation failing, for k = 1, 2, ... until it
// succeeds; `check` runs after each failure. Returns the number of failures.
template <typename Step, typename Check>
int FailEachAllocation(Step step, Check check) {
  for (uint64_t k = 1;; ++k) {
    testing::ArmAllocationFailure(k);
    try {
      step();
      testing::DisarmAllocationFailure();
      return static_cast<int>(k - 1);
    } catch (const std::bad_alloc&) {
      testing::DisarmAllocationFailure();
      check();
    }
  }
}

TEST(AllocationFailure, RegisterKeepsNoHalfEntry) {
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("Share", "Notes", Entry(1, {"a"}));
  struct Target {
    const char* group;
    const char* key;
    size_t des_size;
  };
  // A new group, a new key in a known group, and a known key; new names and
  // known ones; a des that shares a chunk of the pool and one that needs a
  // block of its own.
  for (Target t : {Target{"NewGroup", "Key", 100}, Target{"Share", "Mail", 100},
                   Target{"Share", "Notes", 20'000}}) {
    AppEntry entry = Entry(2, {"a", "b", "c"}, {"x"});
    entry.des = std::string(t.des_size, 'd');
    auto before = registry.Snapshot();
    // The names and texts too: a failed registration interns no name and
    // keeps nothing of the pool.
    const AppRegistry::StoreMark store_before = registry.StorePosition();
    // The index names no entry the registry failed to take: a search finds
    // what it found before.
    auto found = [&] {
      DataValue query, result;
      for (const char* name : {"a", "b", "c"}) query.member(name) = 1;
      SearchByAction(RegistryView(registry), query, &result, "");
      return testing::Ids(result);
    };
    const std::vector<int32_t> found_before = found();
    int failures = FailEachAllocation([&] { registry.Register(t.group, t.key, entry); },
                                      [&] {
                                        ASSERT_EQ(registry.Snapshot(), before) << t.group;
                                        ASSERT_EQ(registry.StorePosition(), store_before)
                                            << t.group;
                                        ASSERT_EQ(found(), found_before) << t.group;
                                      });
    EXPECT_GT(failures, 0);
    auto after = registry.Snapshot();
    ASSERT_EQ(after.at(t.group).at(t.key).back(), entry);
  }
}

TEST(AllocationFailure, FailedModuleStateCreationIsRetriedCleanly) {
  nimbo::control::Reset();
  int failures = FailEachAllocation([] { ModuleState::Instance(); }, [] {});
  EXPECT_GT(failures, 0);
  // The state made in the end holds the built-in app once, and only it.
  auto groups = ModuleState::Instance().Registry().Snapshot();
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups.at("Global").size(), 1u);
  EXPECT_EQ(groups.at("Global").at("NimboBrowser").size(), 1u);
  EXPECT_GE(nimbo::control::RenderConfigCount(), 1u);
}

TEST(AllocationFailure, RegisterAppKeepsWhatWasThere) {
  ModuleState::Instance();
  AppRegisterInfo info;
  std::memset(&info, 0, sizeof info);
  std::strcpy(info.group, "Share");
  std::strcpy(info.appKey, "Notes");
  std::strcpy(info.actions[0], "Text");
  info.actionCount = 1;
  auto before = ModuleState::Instance().Registry().Snapshot();
  FailEachAllocation([&] { RegisterApp(info); },
                     [&] { ASSERT_EQ(ModuleState::Instance().Registry().Snapshot(), before); });
  auto groups = ModuleState::Instance().Registry().Snapshot();
  EXPECT_EQ(groups.at("Share").at("Notes").size(), 1u);
}

size_t EntryCount(const AppRegistry& registry) {
  size_t count = 0;
  for (const auto& [g, keys] : registry.Snapshot())
    for (const auto& [k, entries] : keys) count += entries.size();
  return count;
}

TEST(AllocationFailure, LoaderReleasesEverythingAndKeepsWhatItFiled) {
  nimbo::control::Reset();
  nimbo::control::SetAliasFolder("platformmisc:", TESSEL_FIXTURE_DIR);
  const size_t live = nimbo::control::LiveObjectCount();
  constexpr size_t kItems = 8;  // the items of basics.xml
  bool threw = false;
  for (uint64_t k = 1;; ++k) {
    ASSERT_LT(k, 100000u) << "the load never completed";
    HandlerTable handlers;
    AppRegistry registry(handlers);
    testing::ArmAllocationFailure(k);
    try {
      LoadMetaAppConfig("platformmisc:basics.xml", registry);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    testing::DisarmAllocationFailure();
    // The platform may refuse a file it cannot allocate for; either way
    // every object is released and whatever was filed is kept.
    ASSERT_EQ(nimbo::control::LiveObjectCount(), live) << k;
    size_t count = EntryCount(registry);
    ASSERT_LE(count, kItems);
    if (count == kItems) break;
  }
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace tessel::internal
