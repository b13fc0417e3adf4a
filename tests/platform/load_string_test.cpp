// ZyLoadString over the host's string tables.

#include <gtest/gtest.h>

#include <string>

#include "nimbo/zy_load_string.h"
#include "platform_test_support.h"

namespace {

using platform_test::Wide;

// Looks texts up by identifier and table name, first in the default tables and then after the host
// has changed them. The tables are platform state, so the lookups of defaults depend on the reset
// in the base fixture.
class LoadString : public platform_test::PlatformTest {};

TEST_F(LoadString, TheDefaultTableHoldsTheNavigationTemplate) {
  EXPECT_EQ(Wide(ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform")),
            L"https://nav.nimbo.example/jump?url={URL}{&uid,ts,sig}");
  const auto defaults = nimbo::control::DefaultStringTables();
  EXPECT_EQ(defaults.at("platform").at("NavigateUrlPt2Nimbo"),
            "https://nav.nimbo.example/jump?url={URL}{&uid,ts,sig}");
}

TEST_F(LoadString, UnknownIdentifiersAndTablesGiveEmpty) {
  // Identifier and table name both match case; a miss gives an empty text, and so do null
  // arguments.
  EXPECT_TRUE(ZyLoadString(L"navigateurlpt2nimbo", L"platform").IsEmpty());
  EXPECT_TRUE(ZyLoadString(L"NavigateUrlPt2Nimbo", L"Platform").IsEmpty());
  EXPECT_TRUE(ZyLoadString(L"Other", L"platform").IsEmpty());
  EXPECT_TRUE(ZyLoadString(nullptr, nullptr).IsEmpty());
}

TEST_F(LoadString, TheHostReplacesTablesAndSetsTexts) {
  nimbo::control::SetString("platform", "NavigateUrlPt2Nimbo", "nimbo://open?u={URL}");
  // SetString creates the greetings table on first use. Texts go in as UTF-8 and come out wide.
  nimbo::control::SetString("greetings", "Hello",
                            "Gr\xC3\xBC\xC3\x9F"
                            " Gott");
  EXPECT_EQ(Wide(ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform")), L"nimbo://open?u={URL}");
  EXPECT_EQ(Wide(ZyLoadString(L"Hello", L"greetings")), L"Gr\u00FC\u00DF Gott");

  // Replaces the whole set rather than merging, so the platform table is gone until ResetUtil
  // restores the defaults.
  nimbo::control::SetStringTables({{"other", {{"x", "y"}}}});
  EXPECT_TRUE(ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform").IsEmpty());
  EXPECT_EQ(Wide(ZyLoadString(L"x", L"other")), L"y");

  nimbo::control::ResetUtil();
  EXPECT_EQ(Wide(ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform")),
            L"https://nav.nimbo.example/jump?url={URL}{&uid,ts,sig}");
  EXPECT_TRUE(ZyLoadString(L"x", L"other").IsEmpty());
}

}  // namespace
