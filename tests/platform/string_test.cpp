// CZyStringW and CZyBSTR.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "nimbo/zy_bstr.h"
#include "nimbo/zy_string.h"
#include "platform_test_support.h"

namespace {

using platform_test::Wide;

// Exercises the two owning wide-text types: copies and moves, assignment from a string's own text,
// the printf-like Format, and the BSTR form with its length prefix. Expectations compare content,
// through Wide or a std::wstring built from the character pointer, and compare pointers only to
// prove that two BSTRs do not share storage. Each test builds its own values, so no order between
// them matters.
TEST(ZyStringW, CopiesItsTextAndIsNeverNull) {
  wchar_t source[] = L"abc";
  CZyStringW text(source);
  source[0] = L'x';
  EXPECT_EQ(Wide(text), L"abc");

  CZyStringW empty;
  ASSERT_NE(empty.GetString(), nullptr);
  EXPECT_EQ(std::wstring(empty), L"");
  EXPECT_TRUE(CZyStringW(nullptr).IsEmpty());
}

TEST(ZyStringW, CopyMoveAndAssignmentKeepIndependentContent) {
  CZyStringW a(L"first");
  CZyStringW b(a);
  a = L"second";
  EXPECT_EQ(Wide(b), L"first");
  CZyStringW c(std::move(a));
  EXPECT_EQ(Wide(c), L"second");
  EXPECT_TRUE(a.IsEmpty());  // NOLINT: a moved-from string is empty
  b = c;
  c.Empty();
  EXPECT_EQ(Wide(b), L"second");
}

TEST(ZyStringW, AssigningFromItsOwnTextIsSafe) {
  CZyStringW text(L"hello world");
  // The source points into the string's own storage, six characters in, just past "hello ". The
  // text must be taken from there before that storage is released or overwritten.
  text = text.GetString() + 6;
  EXPECT_EQ(Wide(text), L"world");
  text.Append(text.GetString());
  EXPECT_EQ(Wide(text), L"worldworld");
}

TEST(ZyStringWFormat, FormatsWideTextAndUnsignedNumbers) {
  CZyStringW text;
  text.Format(L"proxy=\"%s\" storage=\"%s\"", L"HTTP, A, 80, , , ", L"/data/NimboApp/");
  EXPECT_EQ(Wide(text), L"proxy=\"HTTP, A, 80, , , \" storage=\"/data/NimboApp/\"");

  // 4294967295 is the largest 32-bit unsigned value; a conversion that treated it as signed would
  // print -1.
  text.Format(L"%s, %u|%u|%u", L"x", 0u, 65535u, 4294967295u);
  EXPECT_EQ(Wide(text), L"x, 0|65535|4294967295");
}

TEST(ZyStringWFormat, HandlesPercentSignsNullTextAndUnknownConversions) {
  CZyStringW text;
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. The null
  // text formats as nothing.
  text.Format(L"100%% %s|%d|%d", static_cast<const wchar_t*>(nullptr), -2147483647 - 1, 42);
  EXPECT_EQ(Wide(text), L"100% |-2147483648|42");
  // An unknown conversion takes no argument: the %s after it still gets the first one.
  text.Format(L"%x %s %", L"arg");
  EXPECT_EQ(Wide(text), L"%x arg %");
}

TEST(ZyStringWFormat, TextThatIsNotASCIIPassesUnchanged) {
  CZyStringW text;
  text.Format(L"[%s]", L"\u00FC\u20AC\U0001F600");
  EXPECT_EQ(Wide(text), L"[\u00FC\u20AC\U0001F600]");
}

TEST(ZyStringWFormat, AnArgumentMayBeTheStringItself) {
  CZyStringW text(L"GlobalSysMisc:");
  text.Format(L"%sNimboApp\\", text.GetString());
  EXPECT_EQ(Wide(text), L"GlobalSysMisc:NimboApp\\");
}

TEST(ZyBSTR, HoldsACopyWithItsByteLengthBeforeIt) {
  CZyStringW source(L"pass\u00E9");
  CZyBSTR bstr(source);
  source = L"other";
  const wchar_t* chars = bstr;
  EXPECT_EQ(std::wstring(chars), L"pass\u00E9");
  EXPECT_EQ(bstr.ByteLength(), 5 * sizeof(wchar_t));
  std::uint32_t prefix = 0;
  // memcpy reads the four bytes before the text without an aliasing cast. Five characters count 20
  // bytes where wchar_t has four; the terminator is not counted.
  std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(chars) - sizeof prefix,
              sizeof prefix);
  EXPECT_EQ(prefix, 5 * sizeof(wchar_t));

  CZyBSTR copy(bstr);
  EXPECT_NE(copy.GetBSTR(), bstr.GetBSTR());
  EXPECT_EQ(std::wstring(copy.GetBSTR()), L"pass\u00E9");
  EXPECT_EQ(CZyBSTR(CZyStringW()).ByteLength(), 0u);
  EXPECT_EQ(std::wstring(CZyBSTR(CZyStringW()).GetBSTR()), L"");
}

}  // namespace
