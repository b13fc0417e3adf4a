// The built-in browser app: found by action, requested, and opened through
// the client's URL library in the signed navigation template.

#include <gtest/gtest.h>

#include "support/loaded_module.h"
#include "support/values.h"

namespace tessel::testing {
namespace {

int g_callbacks = 0;
void Callback(int32_t, uint32_t, int32_t, const char*, const char*, int32_t, DataValue) {
  ++g_callbacks;
}

class BrowserApp : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    g_callbacks = 0;
  }

  // Searches the browser app by action with the query and requests the item.
  bool Open(DataValue query) {
    DataValue items;
    EXPECT_TRUE(module_.app_search_by_action("NimboBrowser", query, &items));
    EXPECT_EQ(module_.get_app_list_count(items), 1);
    return module_.app_request(*items.element(0), 99, &Callback);
  }

  LoadedModule module_;
};

TEST_F(BrowserApp, OpensTheEncodedAddressInTheSignedTemplate) {
  nimbo::control::SetSigningProperties({{"uid", "u1"}, {"ts", "1700000000"}, {"sig", "abc"}});
  EXPECT_TRUE(Open(Obj({{"OpenUrl", Str("https://example.org/a b?x=1&y=\xC3\xBC")}})));
  auto opened = nimbo::control::OpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url,
            "https://nav.nimbo.example/jump?url="
            "https%3A%2F%2Fexample.org%2Fa%20b%3Fx%3D1%26y%3D%C3%BC"
            "&uid=u1&ts=1700000000&sig=abc");
  EXPECT_EQ(opened[0].level, 11);
  EXPECT_EQ(opened[0].target, "");
  EXPECT_EQ(g_callbacks, 0);
}

TEST_F(BrowserApp, UsesTheLocalizedTemplate) {
  nimbo::control::SetString("platform", "NavigateUrlPt2Nimbo", "nimbo://open/{URL}");
  EXPECT_TRUE(Open(Obj({{"OpenUrl", Str("100%")}})));
  auto opened = nimbo::control::OpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, "nimbo://open/100%25");
}

TEST_F(BrowserApp, NumbersOpenAsTheirText) {
  nimbo::control::SetString("platform", "NavigateUrlPt2Nimbo", "{URL}");
  EXPECT_TRUE(Open(Obj({{"OpenUrl", Int(42)}})));
  ASSERT_EQ(nimbo::control::OpenedUrls().size(), 1u);
  EXPECT_EQ(nimbo::control::OpenedUrls()[0].url, "42");
}

TEST_F(BrowserApp, EmptyAddressOpensNothing) {
  EXPECT_TRUE(Open(Obj({{"OpenUrl", Str("")}})));
  EXPECT_TRUE(Open(Obj({{"OpenUrl", Obj({{"nested", Str("x")}})}})));
  EXPECT_TRUE(nimbo::control::OpenedUrls().empty());
  EXPECT_EQ(g_callbacks, 0);
}

TEST_F(BrowserApp, OtherMembersAloneOpenNothing) {
  // Found through another action name on the same app key? None exists, so
  // hand the request over directly with the browser's handler identifier.
  DataValue items;
  ASSERT_TRUE(module_.app_search_by_action("NimboBrowser", Obj({{"OpenUrl", Str("x")}}), &items));
  DataValue request = *items.element(0);
  request.member("Data") = Obj({{"Other", Str("https://a.example")}});
  EXPECT_TRUE(module_.app_request(request, 1, &Callback));
  EXPECT_TRUE(nimbo::control::OpenedUrls().empty());
  EXPECT_EQ(g_callbacks, 0);
}

}  // namespace
}  // namespace tessel::testing
