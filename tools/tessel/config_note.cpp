#include "config_note.h"

namespace tessel::cli {
namespace {

// The alias path the module opens its configuration file by.
constexpr const char* kConfigAliasPath = "platformmisc:NimboApp\\MetaAppConfig.xml";

std::string Note(const std::string& what) {
  return "tessel: note: " + what + "; only built-in and registered apps";
}

}  // namespace

std::optional<std::string> ConfigFileNote(const InitActivity& activity,
                                          const std::string& config_file) {
  const nimbo::control::FileActivity* open = nullptr;
  for (const nimbo::control::FileActivity& file : activity.files) {
    if (file.alias_path == kConfigAliasPath) open = &file;
  }
  if (open == nullptr || !open->existed) return Note("no configuration file at " + config_file);
  if (!open->read) return Note("cannot read the configuration file " + config_file);
  // The module parses the content it read, once.
  if (activity.parses.empty() || !activity.parses.back().well_formed) {
    return Note("the configuration file " + config_file +
                " is not well-formed XML (tessel check shows where)");
  }
  return std::nullopt;
}

}  // namespace tessel::cli
