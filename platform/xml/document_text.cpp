#include "xml/document_text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "codec/utf.h"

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

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The value of `encoding` in a leading XML declaration, or "" without one.
std::string_view DeclaredEncoding(std::string_view bytes) {
  if (bytes.size() < 6 || bytes.substr(0, 5) != "<?xml" || !IsXmlSpace(bytes[5])) return {};
  const std::size_t end = bytes.find("?>");
  const std::string_view declaration = bytes.substr(0, end);
  std::size_t at = declaration.find("encoding", 6);
  if (at == std::string_view::npos) return {};
  at += 8;
  while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const char quote = declaration[at++];
  const std::size_t close = declaration.find(quote, at);
  if (close == std::string_view::npos) return {};
  return declaration.substr(at, close - at);
}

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
  return Encoding::kUtf8;
}

// The unit at `at` of `width` bytes in the given byte order.
char32_t UnitAt(std::string_view bytes, std::size_t at, std::size_t width, bool big_endian) {
  char32_t unit = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t byte = big_endian ? at + i : at + width - 1 - i;
    unit = (unit << 8) | static_cast<unsigned char>(bytes[byte]);
  }
  return unit;
}

bool StartsAt(std::string_view text, std::size_t at, std::string_view what) {
  return text.substr(at, what.size()) == what;
}

// Where the markup at `at` (a '<') ends, one past its last character, or
// npos when it is not closed. Tracks what the nesting needs: start tags
// (`opens`, `self_closing`) and end tags (`closes`).
std::size_t SkipMarkup(std::string_view text, std::size_t at, bool& opens, bool& closes) {
  opens = closes = false;
  auto past = [&](std::string_view terminator, std::size_t from) {
    const std::size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? found : found + terminator.size();
  };
  if (StartsAt(text, at, "<!--")) return past("-->", at + 4);
  if (StartsAt(text, at, "<![CDATA[")) return past("]]>", at + 9);
  if (StartsAt(text, at, "<?")) return past("?>", at + 2);
  if (StartsAt(text, at, "<!")) {
    // A document type declaration: its internal subset in brackets may hold '>'.
    int brackets = 0;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
      if (text[i] == '[') ++brackets;
      if (text[i] == ']' && brackets > 0) --brackets;
      if (text[i] == '>' && brackets == 0) return i + 1;
    }
    return std::string_view::npos;
  }
  if (StartsAt(text, at, "</")) {
    closes = true;
    return past(">", at + 2);
  }
  char quote = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      opens = text[i - 1] != '/';
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Appends the character of the escape at `p` ('&'), setting `p` past it, or
// returns false (nothing appended) when `p` starts no known escape.
bool AppendEscape(const char*& p, std::string& out) {
  static constexpr struct {
    std::string_view name;
    char character;
  } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  const std::string_view rest(p);
  for (const auto& named : kNamed) {
    if (rest.substr(0, named.name.size()) == named.name) {
      out.push_back(named.character);
      p += named.name.size();
      return true;
    }
  }
  if (rest.size() < 3 || rest[1] != '#') return false;
  const bool hex = rest[2] == 'x';
  std::size_t i = hex ? 3 : 2;
  std::uint32_t code = 0;
  const std::size_t first_digit = i;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      digit = static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
    } else {
      break;
    }
    code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (i == first_digit || i >= rest.size() || rest[i] != ';') return false;
  const bool scalar = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  AppendUtf8(out, scalar ? static_cast<char32_t>(code) : kReplacementCharacter);
  p += i + 1;
  return true;
}

}  // namespace

std::string DocumentToUtf8(std::string_view bytes, bool detect) {
  if (!detect) return std::string(bytes);
  const Encoding encoding = DetectEncoding(bytes);
  switch (encoding) {
    case Encoding::kUtf8:
      return std::string(bytes);
    case Encoding::kLatin1: {
      std::string out;
      out.reserve(bytes.size());
      for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
      return out;
    }
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      const bool big_endian = encoding == Encoding::kUtf16Be;
      std::u16string units;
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

std::size_t ElementNestingDepth(std::string_view document, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t at = 0;
  while ((at = document.find('<', at)) != std::string_view::npos) {
    bool opens = false;
    bool closes = false;
    at = SkipMarkup(document, at, opens, closes);
    if (opens) {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) break;
    }
    if (closes && depth > 0) --depth;
  }
  return deepest;
}

void DecodeAttributeValue(char* value) {
  std::string decoded;
  for (const char* p = value; *p != '\0';) {
    if (*p == '&' && AppendEscape(p, decoded)) continue;
    if (*p == '\r' && p[1] == '\n') ++p;
    const char c = *p++;
    decoded.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  // Every escape is longer than what it stands for, so the text fits.
  std::copy(decoded.begin(), decoded.end(), value);
  value[decoded.size()] = '\0';
}

}  // namespace nimbo::internal
