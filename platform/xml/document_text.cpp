#include "xml/document_text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "codec/utf.h"
#include "xml/markup_bounds.h"
#include "xml_space.h"

namespace nimbo::internal {

namespace {

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be, kLatin1 };

bool StartsWith(std::string_view bytes, std::initializer_list<unsigned> prefix) {
  if (bytes.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (unsigned expected : prefix) {
    if (static_cast<unsigned char>(bytes[i++]) != expected) return false;
  }
  return true;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The value of `encoding` in a leading XML declaration, or "" without one.
std::string_view DeclaredEncoding(std::string_view bytes) {
  const EncodingDeclaration found = FindEncodingDeclaration(bytes);
  return found.value;
}

// The order decides: the UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, FF FE,
// so the four-byte patterns are tried before the two-byte marks. Leading bytes outrank a declared
// name, which is read last.
Encoding DetectEncoding(std::string_view bytes) {
  if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return Encoding::kUtf32Be;
  if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return Encoding::kUtf32Le;
  if (StartsWith(bytes, {0x00, 0x00, 0x00, '<'})) return Encoding::kUtf32Be;
  if (StartsWith(bytes, {'<', 0x00, 0x00, 0x00})) return Encoding::kUtf32Le;
  if (StartsWith(bytes, {0xFE, 0xFF})) return Encoding::kUtf16Be;
  if (StartsWith(bytes, {0xFF, 0xFE})) return Encoding::kUtf16Le;
  if (StartsWith(bytes, {0x00, '<', 0x00, '?'})) return Encoding::kUtf16Be;
  if (StartsWith(bytes, {'<', 0x00, '?', 0x00})) return Encoding::kUtf16Le;
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return Encoding::kUtf8;
  const std::string_view declared = DeclaredEncoding(bytes);
  if (EqualsIgnoringAsciiCase(declared, "iso-8859-1") ||
      EqualsIgnoringAsciiCase(declared, "latin1")) {
    return Encoding::kLatin1;
  }
  // No declaration, or one naming anything but Latin-1, ends here; bytes that are not UTF-8 are
  // then left for CheckDocumentText to refuse.
  return Encoding::kUtf8;
}

// The unit at `at` of `width` bytes in the given byte order.
char32_t UnitAt(std::string_view bytes, std::size_t at, std::size_t width, bool big_endian) {
  char32_t unit = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // The most significant byte is taken first in either order: little-endian 3C 00 at 4 reads
    // byte 5, then byte 4, and gives 0x003C. The caller keeps at + width within the bytes.
    const std::size_t byte = big_endian ? at + i : at + width - 1 - i;
    unit = (unit << 8) | static_cast<unsigned char>(bytes[byte]);
  }
  return unit;
}

XmlParseError Refusal(std::size_t at, std::string message) {
  return XmlParseError{at, true, std::move(message)};
}

std::size_t SkipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && IsXmlSpace(text[at])) ++at;
  return at;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// EncName: a letter, then letters, digits, '.', '_' and '-'.
bool IsEncodingName(std::string_view name) {
  if (name.empty() || !IsAsciiLetter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

// "1." and digits: XML 1.0 reads a later 1.x document as its own.
bool IsVersion1(std::string_view version) {
  // More than two characters are required, so "1.0" and "1.10" pass while a bare "1." does not.
  return version.size() > 2 && version.substr(0, 2) == "1." &&
         std::all_of(version.begin() + 2, version.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The XML declaration at `start`, if one is there, held to its grammar:
// version, then optionally encoding, then optionally standalone, each after
// white space, in this order.
std::optional<XmlParseError> CheckXmlDeclaration(std::string_view text, std::size_t start) {
  if (text.compare(start, 5, "<?xml") != 0) return std::nullopt;
  std::size_t at = start + 5;
  // "<?xml-stylesheet ...?>" and the like are processing instructions.
  if (at < text.size() && !IsXmlSpace(text[at]) && text[at] != '?') return std::nullopt;
  // The first "?>" bounds everything below, even when it stands inside a quoted value: that
  // value's closing quote then lies past the end and the declaration is refused.
  const std::size_t end = text.find("?>", at);
  if (end == std::string_view::npos) return Refusal(start, "XML declaration not well-formed");
  constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
  std::size_t next = 0;  // the first of kNames that may still come
  for (;;) {
    const std::size_t name_at = SkipSpace(text, at);
    if (name_at == end) break;
    std::size_t name_end = name_at;
    while (name_end < end && IsAsciiLetter(text[name_end])) ++name_end;
    const std::string_view name = text.substr(name_at, name_end - name_at);
    // The search starts at next, so a repeated or misplaced name is not found. After version and
    // standalone next is 3, and an encoding that follows is refused.
    std::size_t which = next;
    while (which < std::size(kNames) && kNames[which] != name) ++which;
    // The first test catches a missing space, as in version="1.0"encoding="utf-8"; the last one
    // catches a declaration that does not begin with version.
    if (name_at == at || which == std::size(kNames) || (next == 0 && which != 0)) {
      return Refusal(name_at, "XML declaration not well-formed");
    }
    std::size_t value_at = SkipSpace(text, name_end);
    if (value_at >= end || text[value_at] != '=') {
      return Refusal(name_at, "XML declaration not well-formed");
    }
    value_at = SkipSpace(text, value_at + 1);
    const char quote = value_at < end ? text[value_at] : '\0';
    const std::size_t close =
        quote == '"' || quote == '\'' ? text.find(quote, value_at + 1) : std::string_view::npos;
    if (close == std::string_view::npos || close > end) {
      return Refusal(name_at, "XML declaration not well-formed");
    }
    const std::string_view value = text.substr(value_at + 1, close - value_at - 1);
    if (which == 0 && !IsVersion1(value)) {
      return Refusal(value_at, "XML version \"" + std::string(value) + "\" is not read: only 1.x");
    }
    if (which == 1 && !IsEncodingName(value)) {
      return Refusal(value_at, "XML declaration not well-formed: not an encoding name");
    }
    if (which == 2 && value != "yes" && value != "no") {
      return Refusal(value_at, "XML declaration not well-formed: standalone is yes or no");
    }
    next = which + 1;
    at = close + 1;
  }
  // Reached when nothing but white space stands before the closing delimiter, since the loop then
  // ends without reading a name.
  if (next == 0) return Refusal(start, "XML declaration not well-formed: no version");
  return std::nullopt;
}

}  // namespace

std::optional<XmlParseError> CheckDocumentText(std::string_view text) {
  if (const std::size_t bad = FirstInvalidUtf8(text); bad != std::string_view::npos) {
    const bool wide = StartsWith(text, {0xFE, 0xFF}) || StartsWith(text, {0xFF, 0xFE}) ||
                      (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0'));
    return wide ? Refusal(0, "not well-formed (UTF-16 or UTF-32, not UTF-8)")
                : Refusal(bad, "not well-formed (invalid UTF-8)");
  }
  if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos) {
    return zero < 2 ? Refusal(0, "not well-formed (UTF-16 or UTF-32, not UTF-8)")
                    : Refusal(zero, "not well-formed (invalid token)");
  }
  const std::size_t start = StartsWith(text, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
  if (auto refused = CheckXmlDeclaration(text, start)) return refused;
  return CheckMarkupBounds(text);
}

EncodingDeclaration FindEncodingDeclaration(std::string_view text) {
  // The size test comes first because text[5] is read. A byte order mark in front of the
  // declaration gives the empty result too.
  if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !IsXmlSpace(text[5])) return {};
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const std::size_t begin = declaration.find("encoding", 6);
  if (begin == std::string_view::npos) return {};
  std::size_t at = begin + 8;
  while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const char quote = declaration[at++];
  const std::size_t close = declaration.find(quote, at);
  if (close == std::string_view::npos) return {};
  // With version="1.0" before it and single spaces between, encoding="latin1" gives begin 20 and
  // end 37. The value is a view into text.
  return EncodingDeclaration{begin, close + 1, declaration.substr(at, close - at)};
}

std::string_view DocumentText(const void* bytes, std::size_t length, bool detect,
                              std::string& storage) {
  const std::string_view raw(static_cast<const char*>(bytes), length);
  // UTF-8 bytes are read as they are, never copied.
  if (!detect || DetectEncoding(raw) == Encoding::kUtf8) return raw;
  storage = DocumentToUtf8(raw, true);
  return storage;
}

std::string DocumentToUtf8(std::string_view bytes, bool detect) {
  if (!detect) return std::string(bytes);
  const Encoding encoding = DetectEncoding(bytes);
  switch (encoding) {
    case Encoding::kUtf8:
      return std::string(bytes);
    case Encoding::kLatin1: {
      std::string out;
      out.reserve(bytes.size());
      // A Latin-1 byte is its own code point: 0xE9 becomes U+00E9, two bytes in UTF-8. Without the
      // cast a signed char would reach AppendUtf8 as a negative number.
      for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
      return out;
    }
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      const bool big_endian = encoding == Encoding::kUtf16Be;
      std::u16string units;
      // Whole units only: of 5 bytes the last is dropped. A byte order mark is not skipped and
      // goes to the converter as U+FEFF.
      for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
        units.push_back(static_cast<char16_t>(UnitAt(bytes, at, 2, big_endian)));
      }
      return Utf16ToUtf8(units);
    }
    case Encoding::kUtf32Le:
    case Encoding::kUtf32Be: {
      const bool big_endian = encoding == Encoding::kUtf32Be;
      std::u32string units;
      for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        units.push_back(UnitAt(bytes, at, 4, big_endian));
      }
      return Utf32ToUtf8(units);
    }
  }
  return std::string(bytes);
}

}  // namespace nimbo::internal
