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
  const EncodingDeclaration found = FindEncodingDeclaration(bytes);
  return found.value;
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

}  // namespace

EncodingDeclaration FindEncodingDeclaration(std::string_view text) {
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
  return EncodingDeclaration{begin, close + 1, declaration.substr(at, close - at)};
}

std::string_view DocumentText(const void* bytes, std::size_t length, bool detect,
                              std::string& storage) {
  const std::string_view raw(static_cast<const char*>(bytes), length);
  if (!detect) return raw;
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

}  // namespace nimbo::internal
