#include "codec/utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nimbo::internal {
namespace {

bool IsSurrogate(char32_t cp) {
  return cp >= 0xD800 && cp <= 0xDFFF;
}

void AppendUnits(std::u32string& out, char32_t cp) {
  out.push_back(cp);
}

void AppendUnits(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // Takes the 20 bits above 0x10000 and splits them into two halves of ten. U+1F600 leaves
    // 0xF600, which gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The shape of a multi-byte sequence by its lead byte: how many continuation
// bytes follow, and the range allowed for the first one (which rules out
// overlong forms, surrogates and values above U+10FFFF).
struct LeadByte {
  int continuations;  // 0: not a valid lead byte
  std::uint8_t first_low;
  std::uint8_t first_high;
};

// The tests for 0xE0 and 0xED need their narrower ranges, so 0xED must come before the general
// 0xE1 to 0xEF test, which would let encoded surrogates through. Stray continuation bytes, 0xC0,
// 0xC1 and anything from 0xF5 up fall to the last line.
LeadByte ClassifyLead(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

// Out selects the AppendUnits overload, so one loop serves both widths.
template <class Out>
Out DecodeUtf8(std::string_view text) {
  Out out;
  // Enough for either target: even a four-byte sequence becomes at most two UTF-16 units.
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<typename Out::value_type>(lead));
      ++i;
      continue;
    }
    const LeadByte shape = ClassifyLead(lead);
    if (shape.continuations == 0) {
      AppendUnits(out, kReplacementCharacter);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead: five, four or three for one, two or three continuations.
    // E2 82 AC starts with 0x2, then grows to 0x82 and 0x20AC.
    char32_t cp = lead & (0x3F >> shape.continuations);
    std::size_t j = i + 1;
    bool complete = true;
    for (int k = 0; k < shape.continuations; ++k, ++j) {
      const std::uint8_t low = k == 0 ? shape.first_low : 0x80;
      const std::uint8_t high = k == 0 ? shape.first_high : 0xBF;
      // The 0 only stands in past the end of the text; the j >= n test then ends the sequence as
      // broken.
      const auto byte = j < n ? static_cast<std::uint8_t>(text[j]) : 0;
      if (j >= n || byte < low || byte > high) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (byte & 0x3F);
    }
    // A broken sequence is replaced as one unit; decoding resumes at the byte
    // that broke it.
    AppendUnits(out, complete ? cp : kReplacementCharacter);
    // j is at least i + 1 here, so the loop advances even when the first continuation is bad.
    i = j;
  }
  return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Reverses the split in AppendUnits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. A high surrogate without a low one after it is replaced alone, and the next unit
      // is read on its own.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsSurrogate(cp)) {
      cp = kReplacementCharacter;
    }
    out.push_back(cp);
  }
  return out;
}

std::u32string CleanUtf32(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& cp : out) {
    if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacementCharacter;
  }
  return out;
}

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the most of any document, eight bytes at a time.
    while (n - i >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, text.data() + i, 8);
      if ((eight & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const LeadByte shape = ClassifyLead(lead);
    if (shape.continuations == 0 || n - i <= static_cast<std::size_t>(shape.continuations)) {
      return i;
    }
    for (int k = 0; k < shape.continuations; ++k) {
      const auto byte = static_cast<std::uint8_t>(text[i + 1 + static_cast<std::size_t>(k)]);
      if (byte < (k == 0 ? shape.first_low : 0x80) || byte > (k == 0 ? shape.first_high : 0xBF)) {
        return i;
      }
    }
    i += 1 + static_cast<std::size_t>(shape.continuations);
  }
  return std::string_view::npos;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  return DecodeUtf8<std::u32string>(text);
}
std::u16string Utf8ToUtf16(std::string_view text) {
  return DecodeUtf8<std::u16string>(text);
}

std::wstring Utf8ToWide(std::string_view text) {
  if constexpr (sizeof(wchar_t) == 2) {
    const std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
  } else {
    const std::u32string units = Utf8ToUtf32(text);
    return std::wstring(units.begin(), units.end());
  }
}

// Does not check cp: a surrogate would be encoded like any other three-byte value, so callers
// clean the text first.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : CleanUtf32(text)) AppendUtf8(out, cp);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  return Utf32ToUtf8(Utf16ToUtf32(text));
}

std::u32string WideToUtf32(std::wstring_view text) {
  if constexpr (sizeof(wchar_t) == 2) {
    const std::u16string units(text.begin(), text.end());
    return Utf16ToUtf32(units);
  } else {
    std::u32string units;
    units.reserve(text.size());
    // Where wchar_t is signed, a negative unit becomes a value far above 0x10FFFF, which
    // CleanUtf32 then replaces.
    for (wchar_t c : text) units.push_back(static_cast<char32_t>(static_cast<std::uint32_t>(c)));
    return CleanUtf32(units);
  }
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : WideToUtf32(text)) AppendUtf8(out, cp);
  return out;
}

}  // namespace nimbo::internal
