// The elements of a configuration file as the linter reads them: with the
// same XML parser, and the same reading of attribute values, as the
// platform's XML library of this build, plus where each element starts.
//
// Two readers stand behind this header, one per parser (pugixml, and
// rapidxml where pugixml is not built); a build links one of them.

#ifndef TESSEL_TOOLS_TESSEL_CONFIG_XML_H_
#define TESSEL_TOOLS_TESSEL_CONFIG_XML_H_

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
  std::vector<ConfigXmlAttribute> attributes;  // in file order, repeats kept
  std::vector<ConfigXmlElement> children;      // its sub-elements, in file order

  // The first attribute called `name`, or null.
  const std::string* attribute(std::string_view name) const;
};

struct ConfigXmlError {
  std::size_t offset = 0;
  std::string message;  // the parser's own
};

struct ConfigXml {
  std::optional<ConfigXmlError> error;        // set when the file is not well formed
  std::vector<ConfigXmlElement> topElements;  // the document element first
};

// Reads a UTF-8 file. Sub-elements are read `depth` levels below the top
// elements; deeper ones are left out (the linter needs five).
ConfigXml ReadConfigXml(std::string_view bytes, std::size_t depth);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CONFIG_XML_H_
