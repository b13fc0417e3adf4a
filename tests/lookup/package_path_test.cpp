// The package path of a requested app, and the names it refuses.

#include <gtest/gtest.h>

#include "lookup/package_path.h"

namespace tessel::internal {
namespace {

TEST(PackagePath, FramesTheNameUnchanged) {
  EXPECT_EQ(MakeAppPackagePath("Notes"), "platformmisc:NimboApp/Notes.app");
  EXPECT_EQ(MakeAppPackagePath(""), "platformmisc:NimboApp/.app");
  EXPECT_EQ(MakeAppPackagePath("a b.c"), "platformmisc:NimboApp/a b.c.app");
}

TEST(PackagePath, RejectsNamesThatLeaveTheAppsFolder) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"Notes", true},
      {"", true},
      {"sub/Notes", true},
      {"a..b", true},
      {"...", true},
      {".hidden", true},
      {"Notes.", true},
      {"..", false},
      {"../Notes", false},
      {"a/../b", false},
      {"a\\..\\b", false},
      {"a/..", false},
      {"/etc/x", false},
      {"\\share", false},
      {"C:x", false},
      {"x:", false},
      {std::string("No\0tes", 6), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeAppName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace tessel::internal
