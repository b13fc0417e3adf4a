/*
 * Carries arbitrary bytes through JSON string literals in both directions. Writing copies valid
 * UTF-8, escapes what JSON requires and turns each stray byte into a surrogate escape. Reading is
 * a pass ahead of the JSON parser: PrepareByteEscapes walks the literals, ScanLiteral tells which
 * of them hold a byte escape, and DecodeLiteral decodes just those before they are masked. Other
 * literals stay as they are, so their errors are left for the parser to find. Both directions rely
 * on Utf8SequenceLength for what counts as valid UTF-8.
 */
#include "json_text.h"

#include <cstdint>
#include <optional>

namespace tessel::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Does not check its argument: the caller must have sorted out surrogates and stay within
// U+10FFFF. For example, U+20AC takes the three-byte branch and gives E2 (0xE0 | 2), 82 (0x80 | 2)
// and AC (0x80 | 0x2C).
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code unit of "\uXXXX" starting at text[at] (the backslash), if the
// four hex digits are there.
std::optional<uint32_t> ReadUnicodeEscape(std::string_view text, std::size_t at) {
  // The length is tested first, so the reads of all six characters stay inside the text.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  uint32_t unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

bool IsHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
// These units are low surrogates too, so a caller must first rule out that one is the second half
// of a pair.
bool IsByteEscape(uint32_t unit) {
  return unit >= 0xDC80 && unit <= 0xDCFF;
}

// Scans the literal whose opening quote is at text[open]. Returns the offset
// of its closing quote (text.size() when it has none) and tells whether it
// holds a byte escape.
std::size_t ScanLiteral(std::string_view text, std::size_t open, bool& hasByteEscape) {
  hasByteEscape = false;
  // True right after a high surrogate escape. A unit from dc80 to dcff that follows completes a
  // pair and is not a byte escape.
  bool afterHigh = false;
  std::size_t i = open + 1;
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      afterHigh = false;
      ++i;
      continue;
    }
    std::optional<uint32_t> unit = ReadUnicodeEscape(text, i);
    if (!unit) {
      afterHigh = false;
      i += 2;
      continue;
    }
    if (IsByteEscape(*unit) && !afterHigh) hasByteEscape = true;
    afterHigh = IsHighSurrogate(*unit);
    i += 6;
  }
  // A backslash as the last character moves i one past the end, so the result is held to
  // text.size().
  return i < text.size() ? i : text.size();
}

// Decodes the content of a literal, text[begin, end), strictly.
std::string DecodeLiteral(std::string_view text, std::size_t begin, std::size_t end) {
  std::string out;
  std::size_t i = begin;
  while (i < end) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) throw JsonError("control character in a string", i);
    if (c >= 0x80) {
      // The view ends at the literal's end, so a sequence cut off by the closing quote counts as
      // invalid.
      std::size_t length = Utf8SequenceLength(text.substr(i, end - i));
      if (length == 0) throw JsonError("invalid UTF-8 byte in a string", i);
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (i + 1 >= end) throw JsonError("unfinished escape in a string", i);
    char e = text[i + 1];
    const char* simple = nullptr;
    switch (e) {
      case '"':
        simple = "\"";
        break;
      case '\\':
        simple = "\\";
        break;
      case '/':
        simple = "/";
        break;
      case 'b':
        simple = "\b";
        break;
      case 'f':
        simple = "\f";
        break;
      case 'n':
        simple = "\n";
        break;
      case 'r':
        simple = "\r";
        break;
      case 't':
        simple = "\t";
        break;
      default:
        break;
    }
    if (simple != nullptr) {
      out += simple;
      i += 2;
      continue;
    }
    std::optional<uint32_t> unit =
        e == 'u' && i + 6 <= end ? ReadUnicodeEscape(text, i) : std::nullopt;
    if (!unit) throw JsonError("invalid escape in a string", i);
    // The order of these tests matters. A high surrogate consumes the escape after it, so the low
    // half is never taken for a byte; byte escapes are then picked out before the remaining low
    // surrogates are refused.
    if (IsHighSurrogate(*unit)) {
      std::optional<uint32_t> low = i + 12 <= end ? ReadUnicodeEscape(text, i + 6) : std::nullopt;
      if (!low || !IsLowSurrogate(*low)) throw JsonError("unpaired surrogate escape", i);
      AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
      i += 12;
    } else if (IsByteEscape(*unit)) {
      out += static_cast<char>(*unit & 0xFF);
      i += 6;
    } else if (IsLowSurrogate(*unit)) {
      throw JsonError("unpaired surrogate escape", i);
    } else {
      AppendUtf8(out, *unit);
      i += 6;
    }
  }
  return out;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes) noexcept {
  if (bytes.empty()) return 0;
  auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // bounds of the second byte
  // 0xC0 and 0xC1 could only start overlong forms and are left out, so they end in the final
  // branch with the stray continuation bytes and 0xF5 upwards.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  auto b1 = static_cast<unsigned char>(bytes[1]);
  // Narrowing the second byte is enough to refuse the bad forms: E0 80 80 fails because 80 is
  // below A0, and ED A0 80, a surrogate, because A0 is above 9F.
  if (b1 < low || b1 > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) return 0;
  }
  return length;
}

bool IsValidUtf8(std::string_view bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t length = Utf8SequenceLength(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(bytes.substr(i));
      if (length == 0) {
        out += "\\udc";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0xF];
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHexDigits[c >> 4];
          out += kHexDigits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

PreparedJson PrepareByteEscapes(std::string_view text) {
  PreparedJson prepared{std::string(text), {}};
  // Counts literals without byte escapes too, because byteStrings is keyed by the position among
  // all literals.
  std::size_t literalIndex = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    bool hasByteEscape = false;
    std::size_t close = ScanLiteral(text, i, hasByteEscape);
    if (hasByteEscape) {
      // An unterminated literal is refused here only if it holds a byte escape; any other is left
      // for the parser.
      if (close == text.size()) throw JsonError("unterminated string", i);
      prepared.byteStrings.emplace(literalIndex, DecodeLiteral(text, i + 1, close));
      // One plain letter per byte keeps the length, so an offset in the prepared text is also the
      // offset in the original.
      for (std::size_t k = i + 1; k < close; ++k) prepared.text[k] = 'x';
    }
    ++literalIndex;
    // For a literal without a closing quote this goes past the end and stops the loop.
    i = close + 1;
  }
  return prepared;
}

}  // namespace tessel::cli
