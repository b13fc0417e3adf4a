// UTF-8 decoding and encoding, in both wide forms, and Utf8ToWS on top.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "codec/utf.h"
#include "nimbo/zy_convert.h"

namespace {

using nimbo::internal::Utf16ToUtf8;
using nimbo::internal::Utf32ToUtf8;
using nimbo::internal::Utf8ToUtf16;
using nimbo::internal::Utf8ToUtf32;

// Runs a table of byte strings through both decoders and the validator, then checks the encoders
// on broken and boundary input, and last Utf8ToWS, whose wide result depends on the size of
// wchar_t. A row gives only the bytes and the UTF-32 text expected from them; the parameterized
// test derives the UTF-16 text and the validator's verdict from that, so a new row needs no
// further data. The row's name ends up in the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct DecodeCase {
  const char* name;
  std::string utf8;
  std::u32string expected;
};

// GoogleTest finds this by the argument's type and prints the name in a failure, in place of a
// dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ToUtf32AndUtf16AgreeOnEveryCase) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Utf8ToUtf32(c.utf8), c.expected);
  // The UTF-16 form holds the same characters, astral ones as pairs.
  std::u16string expected16;
  for (char32_t cp : c.expected) {
    if (cp >= 0x10000) {
      // For U+1F600 the offset is 0xF600: its upper ten bits, 0x3D, give 0xD83D, and its lower
      // ten, 0x200, give 0xDE00.
      expected16.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      expected16.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      expected16.push_back(static_cast<char16_t>(cp));
    }
  }
  EXPECT_EQ(Utf8ToUtf16(c.utf8), expected16);
  // The validator calls broken exactly what the decoder replaces.
  const bool replaced =
      c.expected.find(nimbo::internal::kReplacementCharacter) != std::u32string::npos;
  // This equality needs rows whose input does not itself spell U+FFFD: valid EF BF BD would put
  // the character in the expected text while the validator finds nothing broken.
  EXPECT_EQ(nimbo::internal::FirstInvalidUtf8(c.utf8) != std::string_view::npos, replaced);
}

TEST(Utf8Validate, GivesTheStartOfTheFirstBrokenSequence) {
  using nimbo::internal::FirstInvalidUtf8;
  // The offset counts bytes, not characters: a is at 0, the two-byte character at 1 and 2, the
  // stray continuation at 3.
  EXPECT_EQ(FirstInvalidUtf8("a\xC3\xA9\x80"), 3u);
  EXPECT_EQ(FirstInvalidUtf8("ab\xE2\x82"), 2u);  // truncated at the end
  // The first byte is broken because a lead follows it, even though that lead starts a valid
  // sequence.
  EXPECT_EQ(FirstInvalidUtf8("\xC3\xE2\x82\xAC"), 0u);
  EXPECT_EQ(FirstInvalidUtf8("\xFF\xFE<"), 0u);  // a UTF-16 byte order mark
  EXPECT_EQ(FirstInvalidUtf8(""), std::string_view::npos);
}

constexpr char32_t kR = 0xFFFD;

// A truncated but so far valid prefix, such as E2 82, becomes one replacement. Where the second
// byte is not allowed after its lead, as in ED A0 80, the lead is replaced alone and the bytes
// after it count as strays, giving three. Literals are split where the next letter would be read
// as another hex digit, and the embedded zero needs an explicit length to get past the string
// constructor.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"ascii", "Az09", U"Az09"},
                      DecodeCase{"two_bytes", "\xC3\xA9", U"\u00E9"},
                      DecodeCase{"three_bytes", "\xE2\x82\xAC", U"\u20AC"},
                      DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      DecodeCase{"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
                      DecodeCase{"embedded_zero", std::string("a\0b", 3),
                                 std::u32string(U"a\0b", 3)},
                      DecodeCase{"stray_continuation",
                                 "a\x80"
                                 "b",
                                 {U'a', kR, U'b'}},
                      DecodeCase{"overlong_two", "\xC0\xAF", {kR, kR}},
                      DecodeCase{"overlong_three", "\xE0\x80\xAF", {kR, kR, kR}},
                      DecodeCase{"surrogate", "\xED\xA0\x80", {kR, kR, kR}},
                      DecodeCase{"above_max", "\xF4\x90\x80\x80", {kR, kR, kR, kR}},
                      DecodeCase{"bad_lead",
                                 "a\xF5"
                                 "b\xFF",
                                 {U'a', kR, U'b', kR}},
                      DecodeCase{"truncated_at_end", "\xE2\x82", {kR}},
                      DecodeCase{"truncated_then_ascii",
                                 "\xF0\x9F\x98"
                                 "A",
                                 {kR, U'A'}},
                      DecodeCase{"truncated_then_lead", "\xC3\xE2\x82\xAC", {kR, U'\u20AC'}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Utf8Encode, LoneSurrogatesAndOutOfRangeBecomeReplacement) {
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  // Only the lone surrogate is replaced; the unit after it must survive.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'a'}),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xDC00}), "a\xEF\xBF\xBD");
  // One value past the maximum, one surrogate, and the last value that fits two bytes, 0x7FF,
  // which encodes as DF BF.
  EXPECT_EQ(Utf32ToUtf8(std::u32string{0x110000, 0xDFFF, 0x7FF}),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xDF\xBF");
}

TEST(Utf8Encode, RoundTripsEveryScalarValueBoundary) {
  // Both sides of each change in encoded length (one to two bytes at 0x80, two to three at 0x800,
  // three to four at 0x10000) and of the surrogate gap, with the lowest and highest values.
  const std::u32string text = {0x0,    0x7F,   0x80,   0x7FF,   0x800,
                               0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
  EXPECT_EQ(Utf8ToUtf32(Utf32ToUtf8(text)), text);
  EXPECT_EQ(Utf8ToUtf32(Utf16ToUtf8(Utf8ToUtf16(Utf32ToUtf8(text)))), text);
}

TEST(Utf8ToWS, ReadsToTheZeroByteWithMinusOne) {
  const CZyStringW text = Util::Convert::Utf8ToWS(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC",
      -1);
  EXPECT_EQ(std::wstring(text.GetString()), L"Gr\u00FC\u00DFe \u20AC");
}

TEST(Utf8ToWS, AnExplicitLengthStopsAtItsEndOrAtAZeroByte) {
  EXPECT_EQ(std::wstring(Util::Convert::Utf8ToWS("abcdef", 3).GetString()), L"abc");
  // The zero byte wins over the given length: two characters, not five.
  EXPECT_EQ(Util::Convert::Utf8ToWS("ab\0cd", 5).GetLength(), 2u);
  // Cutting a sequence short leaves one replacement for it.
  EXPECT_EQ(std::wstring(Util::Convert::Utf8ToWS("a\xE2\x82\xAC", 3).GetString()), L"a\uFFFD");
}

TEST(Utf8ToWS, NullAndEmptyGiveEmpty) {
  EXPECT_TRUE(Util::Convert::Utf8ToWS(nullptr, -1).IsEmpty());
  EXPECT_TRUE(Util::Convert::Utf8ToWS("", -1).IsEmpty());
  EXPECT_TRUE(Util::Convert::Utf8ToWS("abc", 0).IsEmpty());
}

TEST(Utf8ToWS, AstralCharactersTakeTheFormOfThisWideType) {
  const CZyStringW text = Util::Convert::Utf8ToWS("\xF0\x9F\x98\x80", -1);
  if constexpr (sizeof(wchar_t) == 2) {
    // Fatal, so that the units below are not read from a text of another length.
    ASSERT_EQ(text.GetLength(), 2u);
    EXPECT_EQ(static_cast<unsigned>(text.GetString()[0]), 0xD83Du);
    EXPECT_EQ(static_cast<unsigned>(text.GetString()[1]), 0xDE00u);
  } else {
    ASSERT_EQ(text.GetLength(), 1u);
    EXPECT_EQ(static_cast<unsigned>(text.GetString()[0]), 0x1F600u);
  }
}

}  // namespace
