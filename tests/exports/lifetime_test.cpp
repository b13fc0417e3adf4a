// Creation of the module state on first use, and its tear-down at unload.

#include <gtest/gtest.h>

#include <functional>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

using Lifetime = PlatformTest;

TEST_F(Lifetime, AccessorsAloneCreateNoModuleState) {
  LoadedModule module;
  // Both accessors work on the list handed to them and need nothing from the module. The render
  // configuration is sent when the state is made, so a count of 0 proves that no state exists yet.
  DataValue list = List({Obj({{"AppID", Int(1)}})});
  EXPECT_EQ(module.get_app_list_count(list), 1);
  // A value that is not a list counts as -1, which callers can tell from an empty result.
  EXPECT_EQ(module.get_app_list_count(Str("x")), -1);
  int32_t id = 0, type = 0;
  std::string des, name, view;
  EXPECT_TRUE(module.get_app_info(list, 0, &id, &des, &name, &view, &type));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 0u);
  EXPECT_FALSE(nimbo::control::LastRenderConfig().has_value());

  // The first export that needs the state makes it, once.
  DataValue result;
  EXPECT_TRUE(module.query_app_meta_list("Global", "NimboBrowser", 1, &result));
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
  module.tessel_init();
  module.app_search(Obj({{"x", Int(1)}}), &result);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u);
}

TEST_F(Lifetime, BuiltInAppComesFirstWhicheverExportComesFirst) {
  bool (*handler)(uint32_t, DataValue) = [](uint32_t, DataValue) { return true; };
  // Each entry makes the first call on a fresh module. Several pass null arguments and their
  // results are ignored: even a call that can find nothing must still build the state.
  const std::pair<const char*, std::function<void(LoadedModule&)>> firsts[] = {
      {"xnAppRegister",
       [&](LoadedModule& m) { m.Register("Global", "NimboBrowser", {"Mine"}, handler); }},
      {"xnTesselInit", [](LoadedModule& m) { m.tessel_init(); }},
      {"xnAppSearch",
       [](LoadedModule& m) {
         DataValue r;
         m.app_search(Obj({{"OpenUrl", Str("u")}}), &r);
       }},
      {"xnAppSearchByAction",
       [](LoadedModule& m) { m.app_search_by_action(nullptr, Null(), nullptr); }},
      {"xnQueryAppMetaList",
       [](LoadedModule& m) { m.query_app_meta_list(nullptr, nullptr, 0, nullptr); }},
      {"xnAppRequest", [](LoadedModule& m) { m.app_request(Null(), 0, nullptr); }},
  };
  for (const auto& [name, first] : firsts) {
    // Clears the count left by the previous export, so the 1 expected below belongs to this call
    // alone.
    nimbo::control::Reset();
    // The names are copied by init-capture because C++17 lambdas cannot capture structured
    // bindings directly.
    WithFreshModule([&, name = name, first = first](LoadedModule& module) {
      first(module);
      EXPECT_EQ(nimbo::control::RenderConfigCount(), 1u) << name;
      module.Register("Global", "NimboBrowser", {"Later"});
      std::vector<std::string> names = module.MetaNames("Global", "NimboBrowser");
      // Guards front() and back(), which are undefined on an empty vector. A failure leaves just
      // this lambda, and the loop goes on with the next export.
      ASSERT_FALSE(names.empty()) << name;
      // Only the two ends are compared because the middle varies: with xnAppRegister first the
      // list is "OpenUrl", "Mine", "Later".
      EXPECT_EQ(names.front(), "OpenUrl") << name;
      EXPECT_EQ(names.back(), "Later") << name;
    });
  }
}

TEST_F(Lifetime, UnloadingEndsTheStateAndReloadingStartsAfresh) {
  WithFreshModule([](LoadedModule& module) {
    module.Register("Share", "Notes", {"Text"});
    DataValue found;
    EXPECT_TRUE(module.app_search(Obj({{"Text", Str("t")}}), &found));
    EXPECT_EQ(module.MetaNames("Share", "Notes"), std::vector<std::string>{"Text"});
  });
  // Everything the state held from the platform was released at unload.
  EXPECT_EQ(nimbo::control::LiveObjectCount(), 0u);
  WithFreshModule([](LoadedModule& module) {
    EXPECT_TRUE(module.MetaNames("Share", "Notes").empty());
    EXPECT_EQ(module.MetaNames("Global", ""), std::vector<std::string>{"OpenUrl"});
  });
  // There is no Reset between the two modules, so the count adds up to one configuration per load.
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 2u);
}

TEST_F(Lifetime, NullTextsReadAsEmpty) {
  LoadedModule module;
  // One app has an empty key and one has "k", both in the group with the empty name. The null
  // query must find the two of them, because an empty app key spans the group.
  module.Register("", "", {"a"}, nullptr);
  module.Register("", "k", {"b"}, nullptr);
  DataValue with_null;
  DataValue with_empty;
  EXPECT_TRUE(module.query_app_meta_list(nullptr, nullptr, 1, &with_null));
  EXPECT_TRUE(module.query_app_meta_list("", "", 1, &with_empty));
  EXPECT_EQ(with_null, with_empty);
  EXPECT_EQ(with_null, List({Str("a"), Str("b")}));
  // A null result pointer is refused even though the Global group has an app to report.
  EXPECT_FALSE(module.query_app_meta_list("Global", "", 1, nullptr));
}

}  // namespace
}  // namespace tessel::testing
