// The render service keeps the last text it received, and writes none out.

#include <gtest/gtest.h>

#include <string>

#include "nimbo/render_service.h"
#include "platform_test_support.h"

namespace {

// Sends configuration texts through SetServerAppConfig and reads back the last one and how many
// came. Both are platform state that outlives a call, so the tests rely on the reset in the base
// fixture.
class RenderService : public platform_test::PlatformTest {};

TEST_F(RenderService, NothingReceivedReadsAsNone) {
  EXPECT_EQ(nimbo::control::LastRenderConfig(), std::nullopt);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 0u);
}

TEST_F(RenderService, KeepsTheLastTextAndCountsThem) {
  const wchar_t* first = L"proxy=\"\" storage=\"/data/NimboApp/\"";
  const wchar_t* second = L"proxy=\"HTTP, A, 80, u, s3cr\u00E9t, \" storage=\"/d\u00FC/\"";
  EXPECT_EQ(SetServerAppConfig(first), 0);
  EXPECT_EQ(nimbo::control::LastRenderConfig(), "proxy=\"\" storage=\"/data/NimboApp/\"");
  SetServerAppConfig(second);
  EXPECT_EQ(nimbo::control::LastRenderConfig(),
            "proxy=\"HTTP, A, 80, u, s3cr\xC3\xA9t, \" storage=\"/d\xC3\xBC/\"");
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 2u);
  SetServerAppConfig(nullptr);
  // A null text counts as received and empty, unlike std::nullopt, which means none came.
  EXPECT_EQ(nimbo::control::LastRenderConfig(), "");
}

TEST_F(RenderService, WritesNothingOutEvenWithAPassword) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Everything between starting and ending the capture counts: receiving, reading back and
  // forgetting a text with a password must print nothing.
  SetServerAppConfig(L"proxy=\"SOCKS5, h, 1080, user, hunter2, \" storage=\"/s/\"");
  nimbo::control::LastRenderConfig();
  nimbo::control::ResetRender();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(RenderService, ResetForgetsTheText) {
  SetServerAppConfig(L"proxy=\"\" storage=\"/s/\"");
  nimbo::control::ResetRender();
  EXPECT_EQ(nimbo::control::LastRenderConfig(), std::nullopt);
  EXPECT_EQ(nimbo::control::RenderConfigCount(), 0u);
}

}  // namespace
