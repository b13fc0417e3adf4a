// Reading a result item's fields in place, as xnGetAppInfo reads them.

#include "tessel/app_item.h"

#include <gtest/gtest.h>

#include <string>

#include "tessel/data_value.h"

namespace tessel {
namespace {

DataValue Item(int id, const char* name) {
  return DataValue::table({{"AppDes", "a note taker"},
                           {"AppHanler", 0},
                           {"AppID", id},
                           {"AppName", name},
                           {"AppType", 3},
                           {"AppView", "main"},
                           {"Data", DataValue::table({{"Text", "x"}})}});
}

TEST(AppItem, ReadsTheFieldsOfAnItem) {
  const AppItemInfo info = ReadAppItemInfo(Item(7, "notes"));
  EXPECT_EQ(info.id, 7);
  EXPECT_EQ(info.type, 3);
  EXPECT_EQ(info.name, "notes");
  EXPECT_EQ(info.des, "a note taker");
  EXPECT_EQ(info.view, "main");
}

// Absent members and members of another kind read as xnGetAppInfo reads
// them: asInt and asString, 0 and "" where there is no such reading.
TEST(AppItem, AbsentAndOtherKindsOfFields) {
  DataValue item = DataValue::table({{"AppID", "12"}, {"AppName", 5}, {"AppView", DataValue()}});
  const AppItemInfo info = ReadAppItemInfo(item);
  EXPECT_EQ(info.id, 12);
  EXPECT_EQ(info.name, "5");
  EXPECT_EQ(info.view, "");
  EXPECT_EQ(info.des, "");
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(ReadAppItemInfo(DataValue("not an item")).id, 0);
}

TEST(AppItem, ReadsAnElementOfAListInPlace) {
  const DataValue list = DataValue::list({Item(1, "a"), Item(2, "b")});
  AppItemInfo info;
  ASSERT_TRUE(ReadAppItemInfo(list, 1, info));
  EXPECT_EQ(info.name, "b");
  info.name = "kept";
  for (int32_t index : {-1, 2, 1'000'000}) {
    EXPECT_FALSE(ReadAppItemInfo(list, index, info)) << index;
    EXPECT_EQ(info.name, "kept") << index;
  }
  EXPECT_FALSE(ReadAppItemInfo(DataValue(3), 0, info));
}

}  // namespace
}  // namespace tessel
