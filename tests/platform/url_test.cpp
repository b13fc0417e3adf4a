// The URL library: signing properties from the host, addresses opened into
// the host's record and sink, and the whole road of an address through the
// platform as the browser app takes it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "nimbo/zy_convert.h"
#include "nimbo/zy_encode.h"
#include "nimbo/zy_load_string.h"
#include "nimbo/zy_url.h"
#include "platform_test_support.h"

namespace {

using nimbo::control::OpenedUrl;

// Checks signing and opening separately, then joined in the order the address needs: template,
// signing properties, encoded address, formatting, opening. Settings, sink and record sit behind
// nimbo::control and are shared by all calls, so a test that expects an exact record or property
// count relies on starting from a clean state. Addresses reduces the record to its URLs for
// comparison.
class Url : public platform_test::PlatformTest {};

std::vector<std::string> Addresses() {
  std::vector<std::string> urls;
  for (const OpenedUrl& opened : nimbo::control::OpenedUrls()) urls.push_back(opened.url);
  return urls;
}

TEST_F(Url, NoSigningPropertiesUnlessTheHostSetsThem) {
  CFmtString formatter;
  Util::URL::GetSignFmt(formatter);
  EXPECT_EQ(formatter.PropertyCount(), 0u);
}

TEST_F(Url, TheConfiguredSigningPropertiesAreSetInOrderTheLastDuplicateWinning) {
  nimbo::control::SetSigningProperties(
      {{"uid", "10001"}, {"ts", "1700000000"}, {"sig", "first"}, {"sig", "ab\xC3\xA9"}});
  CFmtString formatter;
  // Set before signing to show that GetSignFmt adds to the formatter instead of clearing it.
  formatter.PropertyStr(L"URL", L"kept");
  Util::URL::GetSignFmt(formatter);
  // Four pairs carry three distinct names, since the second sig replaces the first; with the URL
  // set beforehand that makes four.
  EXPECT_EQ(formatter.PropertyCount(), 4u);
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"uid")), L"10001");
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"ts")), L"1700000000");
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"sig")), L"ab\u00E9");
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"URL")), L"kept");
}

TEST_F(Url, OpenedAddressesAreRecordedInOrderWithLevelAndTarget) {
  Util::URL::OpenUrlInIM(CZyStringW(L"https://one.example/"), URLMODIFYLEVEL_SIGNED, CZyStringW());
  Util::URL::OpenUrlInIM(CZyStringW(L"https://two.example/\u20AC"), URLMODIFYLEVEL_NONE,
                         CZyStringW(L"side"));
  const std::vector<OpenedUrl> opened = nimbo::control::OpenedUrls();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].url, "https://one.example/");
  EXPECT_EQ(opened[0].level, 11);
  EXPECT_EQ(opened[0].target, "");
  // The euro sign goes in as wide text and is recorded as its three UTF-8 bytes.
  EXPECT_EQ(opened[1].url, "https://two.example/\xE2\x82\xAC");
  EXPECT_EQ(opened[1].level, 0);
  EXPECT_EQ(opened[1].target, "side");

  nimbo::control::ResetUrl();
  EXPECT_TRUE(nimbo::control::OpenedUrls().empty());
}

TEST_F(Url, TheSinkSeesEachAddressAsItIsOpened) {
  std::vector<std::string> seen;
  // The sink holds a reference to the local vector, so it must not be called once this test has
  // returned.
  nimbo::control::SetOpenUrlSink([&seen](const OpenedUrl& opened) {
    seen.push_back(opened.url);
    // The record already holds the address, and the platform may be called.
    EXPECT_EQ(nimbo::control::OpenedUrls().back().url, opened.url);
  });
  Util::URL::OpenUrlInIM(CZyStringW(L"a"), URLMODIFYLEVEL_SIGNED, CZyStringW());
  Util::URL::OpenUrlInIM(CZyStringW(L"b"), URLMODIFYLEVEL_SIGNED, CZyStringW());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

  // A null sink ends the notifications but not the recording: seen stays at two addresses while
  // the record reaches three.
  nimbo::control::SetOpenUrlSink(nullptr);
  Util::URL::OpenUrlInIM(CZyStringW(L"c"), URLMODIFYLEVEL_SIGNED, CZyStringW());
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Url, ASinkThatThrowsDoesNotBreakTheOpening) {
  // The exception must stop inside OpenUrlInIM, and the address must be in the record although its
  // sink failed.
  nimbo::control::SetOpenUrlSink([](const OpenedUrl&) { throw std::runtime_error("sink down"); });
  EXPECT_NO_THROW(Util::URL::OpenUrlInIM(CZyStringW(L"a"), URLMODIFYLEVEL_SIGNED, CZyStringW()));
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"a"}));
}

// Load the template, sign, encode the address into "URL", format, open.
void OpenLikeTheBrowserApp(const char* address_utf8) {
  CZyStringW pattern = ZyLoadString(L"NavigateUrlPt2Nimbo", L"platform");
  CFmtString formatter;
  Util::URL::GetSignFmt(formatter);
  // Only the address is encoded, before it enters the template. Encoding the formatted result
  // would also escape the separators of the template itself, turning its ":" into %3A.
  const CZyStringW encoded =
      Util::Encode::EncodeUrl(Util::Convert::Utf8ToWS(address_utf8, -1), true, true);
  formatter.PropertyStr(L"URL", encoded);
  pattern = formatter.DoFormat(pattern);
  Util::URL::OpenUrlInIM(pattern, URLMODIFYLEVEL_SIGNED, CZyStringW(L""));
}

TEST_F(Url, TheDefaultTemplateCarriesTheEncodedAddressAndTheSigningProperties) {
  // Opened before any signing properties exist, so the result ends with the encoded address; the
  // second one gains &uid and &sig in the order they were set. The literal is split after \xBC
  // because the c that follows is a hexadecimal digit and would be read as part of the escape.
  OpenLikeTheBrowserApp(
      "https://b\xC3\xBC"
      "cher.example/?q=a b");
  nimbo::control::SetSigningProperties({{"uid", "10001"}, {"sig", "c0ffee"}});
  OpenLikeTheBrowserApp("https://x.example/");
  EXPECT_EQ(
      Addresses(),
      (std::vector<std::string>{
          "https://nav.nimbo.example/jump?url=https%3A%2F%2Fb%C3%BCcher.example%2F%3Fq%3Da%20b",
          "https://nav.nimbo.example/jump?url=https%3A%2F%2Fx.example%2F&uid=10001&sig=c0ffee"}));
}

}  // namespace
