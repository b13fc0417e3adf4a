/*
 * Finds the string literals that hold byte escapes, decodes them here and blanks them in a copy of
 * the text. Each literal is first scanned for its closing quote and for byte escapes; one without
 * them is left untouched, and its faults are left to the JSON parser. Decoded strings are filed
 * under the literal's index, which the reader matches by counting strings in the same order.
 */
#include "byte_escapes.h"

#include <cstdint>
#include <optional>

#include "data/utf8.h"
#include "read_reasons.h"

namespace tessel::internal {

namespace {

// The code unit of "\uXXXX" starting at text[at] (the backslash), if the
// four hex digits are there.
std::optional<uint32_t> ReadUnicodeEscape(std::string_view text, std::size_t at) {
  // The length test comes first, so the reads after it stay inside `text`.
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
bool IsByteEscape(uint32_t unit) {
  return unit >= 0xDC80 && unit <= 0xDCFF;
}

// Scans the literal whose opening quote is at text[open]. Returns the offset
// of its closing quote (text.size() when it has none) and tells whether it
// holds a byte escape.
std::size_t ScanLiteral(std::string_view text, std::size_t open, bool& has_byte_escape) {
  has_byte_escape = false;
  bool after_high = false;
  std::size_t i = open + 1;
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      after_high = false;
      ++i;
      continue;
    }
    std::optional<uint32_t> unit = ReadUnicodeEscape(text, i);
    if (!unit) {
      after_high = false;
      // Steps over the backslash and the character after it, so an escaped quote does not end the
      // literal. This can pass the end of the text, hence the clamp on return.
      i += 2;
      continue;
    }
    if (IsByteEscape(*unit) && !after_high) has_byte_escape = true;
    after_high = IsHighSurrogate(*unit);
    i += 6;
  }
  return i < text.size() ? i : text.size();
}

// Decodes the content of a literal, text[begin, end), strictly.
std::string DecodeLiteral(std::string_view text, std::size_t begin, std::size_t end) {
  std::string out;
  std::size_t i = begin;
  while (i < end) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) throw ReadError(kReasonControlCharacter, i);
    if (c >= 0x80) {
      // The view stops at `end`, so a cut-off sequence cannot take in the closing quote.
      std::size_t length = Utf8SequenceLength(text.substr(i, end - i));
      if (length == 0) throw ReadError(kReasonNotUtf8, i);
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (i + 1 >= end) throw ReadError(kReasonInvalidEscape, i);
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
    // ReadUnicodeEscape checks only against the whole text; the test on `end` keeps the digits
    // inside this literal.
    std::optional<uint32_t> unit =
        e == 'u' && i + 6 <= end ? ReadUnicodeEscape(text, i) : std::nullopt;
    if (!unit) throw ReadError(kReasonInvalidEscape, i);
    if (IsHighSurrogate(*unit)) {
      std::optional<uint32_t> low = i + 12 <= end ? ReadUnicodeEscape(text, i + 6) : std::nullopt;
      if (!low || !IsLowSurrogate(*low)) throw ReadError(kReasonUnpairedSurrogate, i);
      AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
      i += 12;
    } else if (IsByteEscape(*unit)) {
      // Tested before the low surrogates, whose range contains the byte escapes. The low eight
      // bits are the byte: 0xDC80 gives 0x80, appended raw and not as UTF-8.
      out += static_cast<char>(*unit & 0xFF);
      i += 6;
    } else if (IsLowSurrogate(*unit)) {
      throw ReadError(kReasonUnpairedSurrogate, i);
    } else {
      AppendUtf8(out, *unit);
      i += 6;
    }
  }
  return out;
}

}  // namespace

PreparedJson PrepareByteEscapes(std::string_view text) {
  PreparedJson prepared{std::string(text), {}};
  std::size_t literal_index = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    bool has_byte_escape = false;
    std::size_t close = ScanLiteral(text, i, has_byte_escape);
    if (has_byte_escape) {
      if (close == text.size()) throw ReadError(kReasonNoClosingQuote, i);
      prepared.byte_strings.emplace(literal_index, DecodeLiteral(text, i + 1, close));
      // Overwriting in place keeps the length, so an offset the parser reports also fits the
      // original text.
      for (std::size_t k = i + 1; k < close; ++k) prepared.text[k] = 'x';
    }
    // Counts literals without byte escapes too, or later indexes would no longer match the
    // reader's.
    ++literal_index;
    i = close + 1;
  }
  return prepared;
}

}  // namespace tessel::internal
