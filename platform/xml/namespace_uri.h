// What a namespace declaration may name: a URI reference (RFC 3986), as
// the system's reader on Windows has it. A space, a tab, a character past
// ASCII, one of `{}|\^<>"` and a backquote, a second '#' or a '%' not
// followed by two hex digits are refused among others.

#ifndef TESSEL_PLATFORM_XML_NAMESPACE_URI_H_
#define TESSEL_PLATFORM_XML_NAMESPACE_URI_H_

#include <string_view>

namespace nimbo::internal {

// Whether `value` is a URI reference. On Windows the reader refused any
// other before the names are checked, and this takes every value; elsewhere
// libxml2's reading of URIs decides, the one the reader under Wine applies.
bool IsNamespaceUri(std::string_view value);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_NAMESPACE_URI_H_
