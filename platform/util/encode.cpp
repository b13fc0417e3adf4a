/*
 * Percent-encodes a wide string for a URL. The text becomes UTF-8 first, and each byte is then
 * kept or written as a percent sign and two uppercase hex digits, so a character outside ASCII
 * gives several groups: U+00E9 becomes %C3%A9.
 */
#include "nimbo/zy_encode.h"

#include <string>
#include <string_view>

#include "codec/utf.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool IsReserved(unsigned char c) {
  return std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

namespace Util::Encode {

CZyStringW EncodeUrl(const CZyStringW& text, bool encodeReserved, bool encodePercent) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  const std::string bytes =
      nimbo::internal::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
  std::wstring out;
  // At worst each byte becomes three characters, so the loop does not reallocate.
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    bool keep = IsUnreserved(c) || (!encodeReserved && IsReserved(c));
    // With encodePercent false, a percent sign stays only if two hex digits follow: %41 is kept,
    // while %zz becomes %25zz and a final %4 becomes %254.
    if (c == '%' && !encodePercent) {
      keep = i + 2 < bytes.size() && IsHexDigit(static_cast<unsigned char>(bytes[i + 1])) &&
             IsHexDigit(static_cast<unsigned char>(bytes[i + 2]));
    }
    if (keep) {
      out.push_back(static_cast<wchar_t>(c));
    } else {
      out.push_back(L'%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return CZyStringW(out.data(), out.size());
}

}  // namespace Util::Encode
