// The configuration linter behind `tessel check`: reads a meta-app
// configuration file the way the module's loader does, says what it
// registers, and reports what breaks it (errors) and what is legal but
// almost surely a mistake (warnings).
//
// The file is read with the same XML reading as the platform's parser
// (UTF-8, XML's own entities only). Every diagnostic has a line and a
// column: those of the element or attribute it is about, or of the
// offending character in a malformed file. A CR, an LF and a CR LF pair each
// end a line, as they do in XML.

#ifndef TESSEL_TOOLS_TESSEL_CHECK_CONFIG_CHECK_H_
#define TESSEL_TOOLS_TESSEL_CHECK_CONFIG_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::cli {

enum class Severity { kError, kWarning };

struct Diagnostic {
  Severity severity = Severity::kWarning;
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
  std::string message;
  // For a document the parser refused: what to write instead, when the
  // mistake is a common one, and the source line with a caret under the
  // column ("" when not known).
  std::string hint;
  std::string excerpt;
};

// One item element, as the loader files it.
struct CheckedItem {
  std::size_t offset = 0;  // of the item element's name, in bytes
  std::size_t line = 0;    // of the item element
  int32_t id = 0;
  std::string des;
  std::string name;
  std::string view;
  int32_t disptype = 0;
  std::vector<std::string> meta_list;
  std::vector<std::string> ex_meta_list;
  // Its findings follow from a mistake above it (an item part in the place
  // of a group, an app key or an item), which is the one reported.
  bool quiet = false;
};

struct ConfigCheck {
  // False when the file is not a well-formed document; its one diagnostic
  // is then the parser's error (with a hint and an excerpt), and nothing is
  // registered.
  bool well_formed = true;
  // In the order of their positions in the file.
  std::vector<Diagnostic> diagnostics;
  // group -> app key -> items in registration order, names compared as the
  // registry compares them (bytes).
  using AppKeys = std::map<std::string, std::vector<CheckedItem>, std::less<>>;
  std::map<std::string, AppKeys, std::less<>> groups;
  std::size_t item_count = 0;

  bool HasErrors() const;
  bool HasWarnings() const;
};

// What a check keeps of the items it reads: all of them in `groups`, or
// only their number (`groups` stays empty), which is all that the findings
// need.
enum class CheckedItems { kKept, kCounted };

ConfigCheck CheckMetaAppConfig(std::string_view bytes, CheckedItems items = CheckedItems::kKept);

// The report that `tessel check --report` prints for one file.
DataValue ConfigCheckReport(const ConfigCheck& check, std::string_view file_name);

// Why a request naming this app would be refused, or empty when it would
// not: the module's own rule (AppNameRefusal), as a diagnostic's words.
std::string RefusedAppNameReason(std::string_view name);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CHECK_CONFIG_CHECK_H_
