// How a context item's "Type" splits into a group and an app key.

#include <gtest/gtest.h>

#include "lookup/split_type_name.h"

namespace tessel::internal {
namespace {

TEST(SplitTypeName, SplitsAtTheFirstDot) {
  struct Case {
    const char* text;
    const char* group;
    const char* app_key;
    bool dot;
  };
  const Case cases[] = {
      {"Global", "Global", "", false}, {"Global.NimboBrowser", "Global", "NimboBrowser", true},
      {"a.b.c", "a", "b.c", true},     {".x", "", "x", true},
      {"x.", "x", "", true},           {"", "", "", false},
      {"..", "", ".", true},
  };
  for (const Case& c : cases) {
    std::string group = "old";
    std::string app_key;
    EXPECT_EQ(SplitTypeName(c.text, group, app_key), c.dot) << c.text;
    EXPECT_EQ(group, c.group) << c.text;
    EXPECT_EQ(app_key, c.app_key) << c.text;
  }
}

TEST(SplitTypeName, LeavesTheAppKeyWithoutADot) {
  std::string group;
  std::string app_key = "kept";
  EXPECT_FALSE(SplitTypeName("Global", group, app_key));
  EXPECT_EQ(app_key, "kept");
}

}  // namespace
}  // namespace tessel::internal
