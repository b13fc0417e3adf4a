// An element of a configuration file as the linter reads it, with the
// elements below it that it reads: through the very parser of the
// platform's XML library (xml/xml_events.h), so that the linter and the
// module's loader can never disagree on what is malformed or on what an
// attribute says; plus where each element starts.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_
#define TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::cli {

struct ConfigXmlAttribute {
  std::string name;
  std::string value;  // escapes read
};

struct ConfigXmlElement {
  std::string name;
  std::size_t offset = 0;                      // of its name, in bytes from the file's start
  std::vector<ConfigXmlAttribute> attributes;  // in file order
  std::vector<ConfigXmlElement> children;      // its sub-elements, in file order

  // The first attribute called `name`, or null.
  const std::string* Attribute(std::string_view name) const;
};

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_
