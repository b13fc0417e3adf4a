// `tessel explain` over generated configuration files and --register
// entries: what it says was found, and the items it says the search returns,
// are what a plain walk over the file's items and the registrations gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/module_commands.h"
#include "explain/explain_search.h"
#include "module/app_registry.h"
#include "module/browser_registration.h"
#include "module/handler_table.h"
#include "module/registration_block.h"
#include "nimbo_control/control.h"
#include "support/config_generator.h"
#include "support/reference_walk.h"
#include "support/scratch_folder.h"

namespace tessel::internal {
namespace {

namespace fs = std::filesystem;
using testing::ConfigGenerator;

class ExplainDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::MakeScratchFolder("tessel-explain-differential");
    fs::create_directories(folder_ / "NimboApp");
  }
  void TearDown() override {
    nimbo::control::Reset();
    fs::remove_all(folder_);
  }

  fs::path folder_;
};

TEST_F(ExplainDifferential, FoundAndResultAreTheWalks) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ConfigGenerator gen(seed);
    const testing::GeneratedFile file = gen.File(1 + static_cast<int>(gen.Below(200)));
    std::ofstream(folder_ / "NimboApp" / "MetaAppConfig.xml", std::ios::binary) << file.xml;

    cli::ExplainSetup setup;
    setup.platform_dir = folder_;
    for (std::size_t n = gen.Below(6); n > 0; --n) {
      testing::GeneratedItem item = gen.CodeItem(nullptr);
      setup.registrations.push_back(
          {item.group, item.app_key, item.entry.des, item.entry.meta_list, gen.OneIn(2)});
    }

    // What the module holds, in the order it fills it: the built-in browser
    // app, the file's items, the registrations; their handlers filed in that
    // order too, so that their identifiers are explain's.
    HandlerTable handlers;
    AppRegistry built_in(handlers);
    RegisterBrowserApp(built_in, handlers);
    AppRegistry::Groups expected = built_in.Snapshot();
    testing::FileInto(expected, file.items);
    for (std::size_t i = 0; i < setup.registrations.size(); ++i) {
      // The registration's views point into the block, which must outlive them.
      const AppRegisterInfo info = cli::RegistrationBlock(setup.registrations[i], i);
      BlockRegistration block = PrepareBlockRegistration(info, handlers);
      expected[std::string(block.group)][std::string(block.app_key)].push_back(block.entry);
    }

    for (int q = 0; q < 8; ++q) {
      cli::ExplainRequest context{cli::ExplainedSearch::kContext, gen.ContextQuery(), {}};
      DataValue want;
      bool found = WalkSearchByContext(expected, handlers, context.query, &want) ||
                   WalkSearchAll(expected, handlers, context.query, &want);
      DataValue explained = cli::ExplainSearch(setup, context);
      ASSERT_EQ(explained.member("found"), DataValue(found)) << context.query;
      ASSERT_EQ(explained.member("result"), want) << context.query;

      cli::ExplainRequest action{cli::ExplainedSearch::kByAction, gen.ActionQuery(), {}};
      if (gen.OneIn(3)) action.app_key = gen.PickAppKey();
      want.reset();
      // The export refuses a query without members before it searches.
      found =
          action.query.keyCount() > 0 && WalkSearchByAction(expected, handlers, action.query, &want,
                                                            action.app_key.value_or(std::string()));
      explained = cli::ExplainSearch(setup, action);
      ASSERT_EQ(explained.member("found"), DataValue(found)) << action.query;
      ASSERT_EQ(explained.member("result"), want) << action.query;
    }
  }
}

}  // namespace
}  // namespace tessel::internal
