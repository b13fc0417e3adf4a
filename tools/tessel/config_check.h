// The configuration linter behind `tessel check`: reads a meta-app
// configuration file the way the module's loader does and reports what it
// registers, with warnings about what is legal but almost surely a mistake.
//
// The file is read with the same XML reading as the platform's parser
// (UTF-8, XML's own entities only). Line numbers are those of the element
// the finding is about (an attribute's finding uses its element's line).

#ifndef TESSEL_TOOLS_TESSEL_CONFIG_CHECK_H_
#define TESSEL_TOOLS_TESSEL_CONFIG_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::cli {

struct CheckFinding {
  std::size_t line = 0;
  std::size_t column = 0;  // set for parse errors only
  std::string message;
};

struct ConfigCheck {
  // Set when the file is not a well-formed document; nothing else is then.
  std::optional<CheckFinding> error;
  std::vector<CheckFinding> warnings;
  // group -> app key -> [item, ...], items in registration order, each
  // {"line", "id", "des", "name", "view", "disptype", "metaList",
  // "exMetaList"}.
  DataValue groups;
  std::size_t itemCount = 0;
};

ConfigCheck CheckMetaAppConfig(std::string_view bytes);

// The report that `tessel check` prints.
DataValue ConfigCheckReport(const ConfigCheck& check, std::string_view fileName);

// How the loader reads "id" and "disptype": like C's atoi, leading white
// space, an optional sign, decimal digits up to the first other character.
struct AttributeNumber {
  int32_t value = 0;
  bool whole = false;       // the text is read to its end and holds digits
  bool outOfRange = false;  // the digits do not fit 32 bits
};
AttributeNumber ReadAttributeNumber(std::string_view text) noexcept;

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CONFIG_CHECK_H_
