// A result item: exactly the seven members, from a registered entry.

#include <gtest/gtest.h>

#include "lookup/result_item.h"
#include "module/app_registry.h"
#include "module/registry_view.h"
#include "support/entries.h"
#include "support/values.h"

namespace tessel::internal {
namespace {

using namespace tessel::testing;

TEST(MakeResultItem, HoldsExactlyTheSevenMembers) {
  AppEntry entry = Entry(7, {"a"});
  entry.des = "d";
  entry.view = "v";
  entry.disptype = 2;
  HandlerTable handlers;
  AppRegistry registry(handlers);
  registry.Register("G", "K", entry);
  DataValue data = Obj({{"k", Str("x")}});
  DataValue item = MakeResultItem(*registry.FirstEntry("G", "K"), data, 0xFFFFFFF0u);
  EXPECT_EQ(item, Obj({{"AppID", Int(7)},
                       {"AppView", Str("v")},
                       {"AppName", Str("app7")},
                       {"AppDes", Str("d")},
                       {"AppType", Int(2)},
                       {"AppHanler", Int(static_cast<int32_t>(0xFFFFFFF0u))},
                       {"Data", data}}));
  EXPECT_EQ(item.size(), 0);
  EXPECT_EQ(static_cast<uint32_t>(item.find("AppHanler")->asInt()), 0xFFFFFFF0u);
}

}  // namespace
}  // namespace tessel::internal
