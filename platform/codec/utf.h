// UTF-8 and wide text, the conversions every platform library needs. Linked
// into each library on its own; nothing here is exported.
//
// wchar_t holds UTF-32 where it has 32 bits and UTF-16 where it has 16; the
// wide functions pick the matching form. Both forms are built everywhere, so
// that each is tested on every machine.

#ifndef TESSEL_PLATFORM_CODEC_UTF_H_
#define TESSEL_PLATFORM_CODEC_UTF_H_

#include <string>
#include <string_view>

namespace nimbo::internal {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decode UTF-8 (every byte of `text`, zero bytes included). Each maximal
// ill-formed subpart (a stray byte, a truncated sequence, an overlong form,
// a surrogate, a value above U+10FFFF) becomes one U+FFFD.
std::u32string Utf8ToUtf32(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::wstring Utf8ToWide(std::string_view text);

// Where the first byte that is not part of well-formed UTF-8 is (the start
// of a broken sequence), or npos when all of `text` is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);

// Encode as UTF-8. A lone surrogate or a value above U+10FFFF becomes
// U+FFFD.
std::string Utf32ToUtf8(std::u32string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::string WideToUtf8(std::wstring_view text);

// The code points of wide text, with the same replacement rule.
std::u32string WideToUtf32(std::wstring_view text);

// Appends the UTF-8 form of one code point (which must be a scalar value).
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_CODEC_UTF_H_
