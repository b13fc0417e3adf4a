// XML's white space (the S production): space, tab, carriage return and line
// feed, nothing else. Every scan of the XML library that skips it asks here.

#ifndef TESSEL_PLATFORM_XML_XML_SPACE_H_
#define TESSEL_PLATFORM_XML_XML_SPACE_H_

namespace nimbo::internal {

constexpr bool IsXmlSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_XML_SPACE_H_
