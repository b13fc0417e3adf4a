/*
 * Turns UTF-8 bytes into a wide string. A negative length means that the text ends at its zero;
 * otherwise it ends at the first zero or after length bytes, whichever comes first.
 */
#include "nimbo/zy_convert.h"

#include <cstring>
#include <string>
#include <string_view>

#include "codec/utf.h"

namespace Util::Convert {

CZyStringW Utf8ToWS(const char* text, int length) {
  if (text == nullptr) return CZyStringW();
  std::size_t bytes = 0;
  if (length < 0) {
    bytes = std::strlen(text);
  } else {
    // Looks no further than length bytes, so the text needs no closing zero: for a, b, zero, c
    // with length 4, two bytes are converted.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(length));
    bytes = zero == nullptr ? static_cast<std::size_t>(length)
                            : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
  }
  const std::wstring wide = nimbo::internal::Utf8ToWide(std::string_view(text, bytes));
  return CZyStringW(wide.data(), wide.size());
}

}  // namespace Util::Convert
