// EncodeUrl: the UTF-8 bytes of the text, percent-encoded, under each flag.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "nimbo/zy_convert.h"
#include "nimbo/zy_encode.h"
#include "platform_test_support.h"

namespace {

using platform_test::Wide;

// Checks EncodeUrl against a table of texts, flags and exact results, then against two inputs a
// plain literal does not cover: text converted from UTF-8 and a lone surrogate. With the reserved
// flag set, characters such as / and & are encoded too; without it they stay, so a whole address
// keeps its structure. With the percent flag set, each % becomes %25; without it, a % followed by
// two hex digits stays as it is.
struct EncodeCase {
  const char* name;
  const wchar_t* text;
  bool reserved;
  bool percent;
  const wchar_t* expected;
};

// Lets GoogleTest name the row in a failure, not dump its bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.name;
}

class EncodeUrl : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeUrl, EncodesAsTheFlagsSay) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(Wide(Util::Encode::EncodeUrl(CZyStringW(c.text), c.reserved, c.percent)),
            std::wstring(c.expected));
}

// In the escapes_kept row, %20 stays, while %zz and the cut-off %4 are no escapes, so their %
// becomes %25 and the text after it is left alone. In the percent_signs row the flag is set, so
// even the well-formed %41 turns into %2541. The emoji must give the same four bytes whether
// wchar_t holds it as one unit or as a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeUrl,
    ::testing::Values(
        // Unreserved characters always stay.
        EncodeCase{"unreserved", L"AZaz09-._~", true, true, L"AZaz09-._~"},
        EncodeCase{"empty", L"", true, true, L""},
        // Both flags: one query component, nothing left that means something.
        EncodeCase{"component_of_an_address", L"https://a.example/p?q=1&r=a b#f", true, true,
                   L"https%3A%2F%2Fa.example%2Fp%3Fq%3D1%26r%3Da%20b%23f"},
        EncodeCase{"reserved_characters", L":/?#[]@!$&'()*+,;=", true, true,
                   L"%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        EncodeCase{"percent_signs", L"100% %41", true, true, L"100%25%20%2541"},
        // Reserved characters kept: a whole address.
        EncodeCase{"address_kept_whole", L"https://a.example/p?q=1&r=a b", false, true,
                   L"https://a.example/p?q=1&r=a%20b"},
        EncodeCase{"unsafe_characters", L"\"<>\\^`{|}", false, true,
                   L"%22%3C%3E%5C%5E%60%7B%7C%7D"},
        // Existing escapes kept when % is not encoded; a broken one is encoded.
        EncodeCase{"escapes_kept", L"a%20b%zz%4", true, false, L"a%20b%25zz%254"},
        EncodeCase{"escapes_kept_in_an_address", L"%C3%A9%", false, false, L"%C3%A9%25"},
        // Characters outside ASCII: their UTF-8 bytes, upper-case hex.
        EncodeCase{"two_bytes", L"\u00E9", true, true, L"%C3%A9"},
        EncodeCase{"three_and_four_bytes", L"\u20AC\U0001F600", true, true,
                   L"%E2%82%AC%F0%9F%98%80"},
        EncodeCase{"non_ascii_in_an_address", L"\u00FC\u00DF\u20AC", false, false,
                   L"%C3%BC%C3%9F%E2%82%AC"},
        // Control characters are always encoded.
        EncodeCase{"control_characters", L"\t\n\x7F", false, false, L"%09%0A%7F"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(EncodeUrlText, NonASCIIUtf8SurvivesConversionAndEncoding) {
  // The literal is split because the c of "cher" would otherwise be read as a further hex digit of
  // \xBC.
  const CZyStringW address = Util::Convert::Utf8ToWS(
      "https://b\xC3\xBC"
      "cher.example/s?q=\xE2\x82\xAC",
      -1);
  EXPECT_EQ(Wide(Util::Encode::EncodeUrl(address, true, true)),
            L"https%3A%2F%2Fb%C3%BCcher.example%2Fs%3Fq%3D%E2%82%AC");
}

TEST(EncodeUrlText, CodeUnitsThatAreNoCharacterBecomeTheReplacement) {
  // Built as an array because a universal character name cannot denote a surrogate; the closing 0
  // ends the string.
  const wchar_t units[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  // The surrogate turns into U+FFFD, encoded as EF BF BD, and the b after it is not swallowed.
  EXPECT_EQ(Wide(Util::Encode::EncodeUrl(CZyStringW(units), true, true)), L"a%EF%BF%BDb");
}

}  // namespace
