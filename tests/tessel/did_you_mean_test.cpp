#include "did_you_mean/did_you_mean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::cli {
namespace {

// A swap of neighbouring letters counts as one edit, so "nmae" is 1 away from "name". A swapped
// pair is not edited again: "ca" to "abc" is 3, although swapping to "ac" and then inserting "b"
// would make 2.
TEST(EditDistanceTest, CountsEditsAndSwapsWithoutCase) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  for (const Case& c :
       {Case{"", "", 0}, Case{"", "abc", 3}, Case{"name", "name", 0}, Case{"NAME", "name", 0},
        Case{"nmae", "name", 1}, Case{"veiw", "view", 1}, Case{"serch", "search", 1},
        Case{"AppHandler", "AppHanler", 1}, Case{"kitten", "sitting", 3}, Case{"ca", "abc", 3}}) {
    // Both argument orders are checked, because the distance must be symmetric.
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

// "dispatchtype" holds four letters more than "disptype", which is too far for a suggestion. A
// name that is already in the list gets none either, and neither does an empty one.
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
  // "MetaList" differs in case only and wins from second place, while "MetaLists" comes first in
  // the list but needs one edit.
  EXPECT_EQ(ClosestName("metalist", {"MetaLists", "MetaList"}), "MetaList");
  // Both names are one replaced letter away, so the order of the list decides.
  EXPECT_EQ(ClosestName("cat", {"bat", "hat"}), "bat");
}

TEST(EditDistanceWithinTest, AgreesWithTheWholeTableUpToItsLimit) {
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 8, so no distance exceeds 8 and the limit of 8 below must always give
    // the exact count.
    std::string a(random() % 9, 'a');
    std::string b(random() % 9, 'a');
    // Two letters in both cases make matches, swaps and pure case differences frequent even in
    // short strings.
    for (char& c : a) c = "abAB"[random() % 4];
    for (char& c : b) c = "abAB"[random() % 4];
    const std::size_t whole = EditDistance(a, b);
    for (std::size_t limit : {0u, 1u, 2u, 3u, 8u}) {
      // A distance past the limit is reported as limit + 1: a true distance of 5 gives 3 under
      // limit 2, and exactly 5 under limit 8.
      EXPECT_EQ(EditDistanceWithin(a, b, limit), std::min(whole, limit + 1))
          << a << " / " << b << " within " << limit;
    }
  }
  // Long names past the stack rows.
  const std::string long_a(200, 'x');
  // Two added letters lie within the limit and are counted exactly; the next call needs 200
  // replacements and stops at 3 + 1.
  EXPECT_EQ(EditDistanceWithin(long_a, long_a + "yz", 3), 2u);
  EXPECT_EQ(EditDistanceWithin(long_a, std::string(200, 'y'), 3), 4u);
}

// The near misses that `explain` and the command line suggest: meta names,
// groups and actions as people mistype them.
TEST(NearMissTest, CaseEditsAndSwapsButNothingFar) {
  struct Case {
    std::string_view typed;
    std::vector<std::string_view> known;
    std::optional<std::string_view> suggestion;
  };
  for (const Case& c : {
           Case{"text", {"Url", "Text"}, "Text"},                   // letter case
           Case{"DURATION", {"Duration"}, "Duration"},              // case of every letter
           Case{"Txt", {"Text", "Url"}, "Text"},                    // one edit
           Case{"Share.ulr", {"Share.url", "Share"}, "Share.url"},  // a swap
           Case{"Tool", {"Text", "Tools", "Share"}, "Tools"},       // a group
           Case{"OpenUlr", {"OpenUrl"}, "OpenUrl"},                 // an action
           Case{"duration", {"Duration", "Duratoin"}, "Duration"},  // case before a swap
           Case{"Url", {"Text", "File", "Share"}, std::nullopt},    // nothing close
           Case{"Nope", {"Notes", "Mail"}, std::nullopt},           // two edits on four letters
           Case{"a", {"c", "b"}, std::nullopt},                     // one letter is not a typo
           Case{"a", {"c", "A"}, "A"},                              // but its case is
           Case{"Text", {"Text"}, std::nullopt},                    // itself
       }) {
    EXPECT_EQ(ClosestName(c.typed, c.known), c.suggestion) << c.typed;
    // With no suggestion expected, each known name must also fail on its own, which shows that the
    // empty answer does not come from a tie or from the order of the list. This includes "Text"
    // against itself: an exact match is not a near miss.
    if (c.suggestion) continue;
    for (std::string_view known : c.known) {
      EXPECT_EQ(NearMissDistance(c.typed, known), std::nullopt) << c.typed;
    }
  }
}

// Every message's tail reads the same, whichever name it suggests; no
// suggestion adds nothing.
TEST(DidYouMeanTest, OneTextForEverySuggestion) {
  EXPECT_EQ(DidYouMean("Context"), "; did you mean \"Context\"?");
  EXPECT_EQ(DidYouMean("--platform-dir"), "; did you mean \"--platform-dir\"?");
  EXPECT_EQ(DidYouMean(ClosestName("serch", {"request", "search"})), "; did you mean \"search\"?");
  EXPECT_EQ(DidYouMean(ClosestName("Url", {"Text", "File"})), "");
  EXPECT_EQ(DidYouMean(std::nullopt), "");
}

}  // namespace
}  // namespace tessel::cli
