// Text conversion between UTF-8 and the platform's wide strings.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CONVERT_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CONVERT_H_

#include "nimbo/export.h"
#include "nimbo/zy_string.h"

namespace Util::Convert {

// Decodes UTF-8 into a wide string: UTF-32 where wchar_t has 32 bits, UTF-16
// (with surrogate pairs) where it has 16. `length` is the number of bytes, or
// -1 (any negative) for a text that ends at its zero byte; decoding also stops
// at a zero byte within `length`. Each invalid or truncated sequence (stray
// continuation bytes, overlong forms, surrogates, values above U+10FFFF)
// becomes one U+FFFD per maximal ill-formed subpart. Null gives empty.
ZYUTIL_API CZyStringW Utf8ToWS(const char* text, int length);

}  // namespace Util::Convert

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_CONVERT_H_
