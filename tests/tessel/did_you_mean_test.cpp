#include "did_you_mean.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tessel::cli {
namespace {

TEST(EditDistanceTest, CountsEditsAndSwapsWithoutCase) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  for (const Case& c :
       {Case{"", "", 0}, Case{"", "abc", 3}, Case{"name", "name", 0}, Case{"NAME", "name", 0},
        Case{"nmae", "name", 1}, Case{"veiw", "view", 1}, Case{"serch", "search", 1},
        Case{"AppHandler", "AppHanler", 1}, Case{"kitten", "sitting", 3}, Case{"ca", "abc", 3}}) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

TEST(ClosestNameTest, SuggestsOnlyLikelyTypos) {
  const auto attributes = {std::string_view("id"), std::string_view("des"),
                           std::string_view("name"), std::string_view("view"),
                           std::string_view("disptype")};
  struct Case {
    std::string_view typed;
    std::optional<std::string_view> suggestion;
  };
  for (const Case& c :
       {Case{"nmae", "name"}, Case{"veiw", "view"}, Case{"dse", "des"}, Case{"Name", "name"},
        Case{"distype", "disptype"}, Case{"dispatchtype", std::nullopt},
        Case{"colour", std::nullopt}, Case{"name", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(ClosestName(c.typed, attributes), c.suggestion) << c.typed;
  }
}

TEST(ClosestNameTest, PrefersACaseDifferenceThenTheFirstOfEqualDistance) {
  EXPECT_EQ(ClosestName("metalist", {"MetaLists", "MetaList"}), "MetaList");
  EXPECT_EQ(ClosestName("cat", {"bat", "hat"}), "bat");
}

}  // namespace
}  // namespace tessel::cli
