// URL encoding.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_ENCODE_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_ENCODE_H_

#include "nimbo/export.h"
#include "nimbo/zy_string.h"

namespace Util::Encode {

// Percent-encodes the UTF-8 bytes of the text (RFC 3986), with upper-case
// hex digits. The unreserved characters (A-Z a-z 0-9 - . _ ~) are kept;
// every other byte is encoded, except as the flags allow:
//   encodeReserved  true: the reserved characters : / ? # [ ] @ ! $ & ' ( ) * + , ; =
//                   are encoded too, so that the result can stand as one
//                   component (a query value); false: they are kept, for a
//                   whole address.
//   encodePercent   true: every % is encoded as %25 (the text is raw); false:
//                   a % followed by two hex digits is kept as an escape that
//                   is already there, any other % is encoded.
// Code units that are no character (a lone surrogate, a value above
// U+10FFFF) are encoded as U+FFFD.
ZYUTIL_API CZyStringW EncodeUrl(const CZyStringW& text, bool encodeReserved, bool encodePercent);

}  // namespace Util::Encode

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_ENCODE_H_
