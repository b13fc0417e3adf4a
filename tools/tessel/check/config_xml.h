// The elements of a configuration file as the linter reads them: through the
// very parser of the platform's XML library (xml/xml_document.h), so that the
// linter and the module's loader can never disagree on what is malformed or
// on what an attribute says; plus where each element starts.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_
#define TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_

#include <cstddef>
#include <optional>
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

struct ConfigXmlError {
  std::optional<std::size_t> offset;  // where the parser stopped, when it says
  std::string message;                // the parser's, naming the tags involved where it can
                                      // ("Opening and ending tag mismatch: G line 2 and H")
};

struct ConfigXml {
  std::optional<ConfigXmlError> error;  // set when the file is not well formed
  ConfigXmlElement top;                 // the document element, when there is no error
};

// Reads a UTF-8 file, as the loader has the library read it. Sub-elements are
// read `depth` levels below the top element; deeper ones are left out (the
// linter needs five). Running out of memory throws std::bad_alloc.
ConfigXml ReadConfigXml(std::string_view bytes, std::size_t depth);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_CONFIG_XML_H_
