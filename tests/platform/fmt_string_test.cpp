// CFmtString: properties and the template syntax.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "nimbo/zy_fmt_string.h"

namespace {

// Checks how CFmtString fills the {name} places of a pattern from properties set earlier with
// PropertyStr. A table of patterns runs against one fixed set of properties, and separate tests
// cover replacing properties, the lifetime of results, values that contain braces and the length
// bound. Each test builds its own formatter, so nothing carries over between them. DoFormat works
// with the values held at the time of the call, so properties are set before it.
struct TemplateCase {
  const char* name;
  const wchar_t* pattern;
  const wchar_t* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TemplateCase; without it a failing case is printed as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) {
  *os << c.name;
}

class FmtTemplate : public ::testing::TestWithParam<TemplateCase> {};

// Properties of every case: URL and sig set, uid not set, ts set to "".
TEST_P(FmtTemplate, FillsTheTemplate) {
  CFmtString formatter;
  formatter.PropertyStr(L"URL", L"a%20b");
  formatter.PropertyStr(L"sig", L"x1");
  // Set but empty is not the same as unset: in {&uid,ts,sig} ts still gives "&ts=", while uid
  // leaves no trace.
  formatter.PropertyStr(L"ts", L"");
  EXPECT_EQ(std::wstring(formatter.DoFormat(GetParam().pattern)), GetParam().expected);
}

// In {?uid,sig,URL} the unset uid is skipped and the first name that is set gets the question
// mark, giving "?sig=x1&URL=a%20b"; in the {& form every set name gets an ampersand. If no name is
// set, even the leading sign is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FmtTemplate,
    ::testing::Values(TemplateCase{"empty", L"", L""},
                      TemplateCase{"plain_text", L"plain text", L"plain text"},
                      TemplateCase{"property", L"{URL}", L"a%20b"},
                      TemplateCase{"property_twice", L"u={URL}&u2={URL}", L"u=a%20b&u2=a%20b"},
                      TemplateCase{"unset_property", L"[{uid}]", L"[]"},
                      TemplateCase{"names_match_case", L"{url}", L""},  // names match case included
                      TemplateCase{"query_continuation",
                                   L"https://nav.example/jump?url={URL}{&uid,ts,sig}",
                                   L"https://nav.example/jump?url=a%20b&ts=&sig=x1"},
                      TemplateCase{"query_start", L"https://nav.example/jump{?uid,sig,URL}",
                                   L"https://nav.example/jump?sig=x1&URL=a%20b"},
                      TemplateCase{"unset_only", L"x{?uid}{&uid}", L"x"},
                      TemplateCase{"doubled_braces", L"{{URL}} {{ }}", L"{URL} { }"},
                      TemplateCase{"unclosed_brace", L"open {URL", L"open {URL"},
                      TemplateCase{"lone_closing_brace", L"a}b", L"a}b"},
                      TemplateCase{"empty_braces", L"{}", L""}),
    [](const ::testing::TestParamInfo<TemplateCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be
      // unique.
      return std::string(info.param.name);
    });

TEST(FmtString, PropertiesAreSetReplacedAndRead) {
  CFmtString formatter;
  EXPECT_EQ(formatter.PropertyCount(), 0u);
  // Null means never set, whereas a property set to null reads back as an empty text below.
  EXPECT_EQ(formatter.GetProperty(L"URL"), nullptr);
  EXPECT_NE(formatter.PropertyStr(L"URL", L"one"), 0);
  EXPECT_NE(formatter.PropertyStr(L"URL", L"two"), 0);
  EXPECT_NE(formatter.PropertyStr(L"empty", nullptr), 0);
  EXPECT_EQ(formatter.PropertyStr(L"", L"x"), 0);
  EXPECT_EQ(formatter.PropertyStr(nullptr, L"x"), 0);
  // URL was replaced, not added twice, and the two calls without a usable name stored nothing,
  // which leaves URL and empty.
  EXPECT_EQ(formatter.PropertyCount(), 2u);
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"URL")), L"two");
  EXPECT_EQ(std::wstring(formatter.GetProperty(L"empty")), L"");
}

TEST(FmtString, EveryResultStaysValidWhileTheFormatterLives) {
  CFmtString formatter;
  formatter.PropertyStr(L"URL", L"first");
  const wchar_t* first = formatter.DoFormat(L"<{URL}>");
  formatter.PropertyStr(L"URL", L"second");
  const wchar_t* second = formatter.DoFormat(L"<{URL}>");
  // These extra results give the formatter cause to reuse or move its storage; the two earlier
  // pointers must still read the same.
  for (int i = 0; i < 100; ++i) formatter.DoFormat(L"more {URL}");
  EXPECT_EQ(std::wstring(first), L"<first>");
  EXPECT_EQ(std::wstring(second), L"<second>");
  EXPECT_EQ(std::wstring(formatter.DoFormat(nullptr)), L"");
}

TEST(FmtString, ValuesAreInsertedUnchangedAndNotExpandedAgain) {
  CFmtString formatter;
  // sig is set as well, so a second pass over the output would turn {sig} into its value.
  formatter.PropertyStr(L"URL", L"{sig}\u20AC");
  formatter.PropertyStr(L"sig", L"secret");
  EXPECT_EQ(std::wstring(formatter.DoFormat(L"{URL}")), L"{sig}\u20AC");
}

}  // namespace

namespace {

// A property repeated until the text would pass the bound stops with an
// error, before the text grows past it; exactly the bound is fine.
TEST(FmtString, BoundsTheFilledText) {
  constexpr std::size_t kMax = CFmtString::kMaxLength;
  CFmtString formatter;
  const std::wstring quarter(kMax / 4, L'a');
  formatter.PropertyStr(L"URL", quarter.c_str());
  // Four quarters add up to exactly kMax only while kMaxLength is a multiple of four.
  EXPECT_EQ(std::wstring_view(formatter.DoFormat(L"{URL}{URL}{URL}{URL}")).size(), kMax);
  EXPECT_THROW(formatter.DoFormat(L"{URL}{URL}{URL}{URL}x"), std::length_error);
  // The names and separators count too: the four values alone already reach the bound.
  EXPECT_THROW(formatter.DoFormat(L"x{?URL,URL,URL,URL}"), std::length_error);

  CFmtString repeated;  // the shape of the reported case: 20,000 times one address
  // The temporary string is gone after this statement, so the formatter has to keep a copy of its
  // own.
  repeated.PropertyStr(L"URL", std::wstring(1000, L'u').c_str());
  std::wstring pattern;
  for (int i = 0; i < 20000; ++i) pattern += L"{URL}";
  // The pattern has only 100,000 characters, but filled it would have 20,000,000.
  EXPECT_THROW(repeated.DoFormat(pattern.c_str()), std::length_error);
  EXPECT_EQ(std::wstring(repeated.DoFormat(L"{URL}")).size(), 1000u);  // still usable
}

}  // namespace
