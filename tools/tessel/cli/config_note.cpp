#include "cli/config_note.h"

#include "cli/program_paths.h"
#include "host_system/utf8_path.h"

namespace tessel::cli {
namespace {

namespace control = nimbo::control;

std::string Note(const std::string& what) {
  return "tessel: note: " + what + "; only built-in and registered apps";
}

// What stands where the file should be, as " is a folder,"; just " is" for a
// type with no name of its own.
std::string WhatIsThere(control::ConfigFileType type) {
  const char* what = nullptr;
  switch (type) {
    case control::ConfigFileType::kDirectory:
      what = "a folder";
      break;
    case control::ConfigFileType::kFifo:
      what = "a named pipe";
      break;
    case control::ConfigFileType::kSocket:
      what = "a socket";
      break;
    case control::ConfigFileType::kDevice:
      what = "a device";
      break;
    case control::ConfigFileType::kSymlinkLoop:
      what = "a loop of symbolic links";
      break;
    default:
      return " is";
  }
  return std::string(" is ") + what + ",";
}

std::string Where(const control::ConfigLoadStatus& load) {
  if (load.line == 0) return load.message;
  return "line " + std::to_string(load.line) + ", column " + std::to_string(load.column) + ": " +
         load.message;
}

}  // namespace

std::optional<std::string> ConfigFileNote(const control::ConfigLoadStatus& load,
                                          const std::string& config_file) {
  switch (load.outcome) {
    case control::ConfigLoadOutcome::kNotOpened:
    case control::ConfigLoadOutcome::kNotFound:
      return Note("no configuration file at " + config_file);
    case control::ConfigLoadOutcome::kNotRegularFile:
      return Note("the configuration file " + config_file + WhatIsThere(load.file_type) +
                  " not a regular file");
    case control::ConfigLoadOutcome::kUnreadable:
      return Note("cannot read the configuration file " + config_file +
                  (load.message.empty() ? "" : ": " + load.message));
    case control::ConfigLoadOutcome::kMalformed:
      return Note("the configuration file " + config_file + " is not well-formed XML (" +
                  Where(load) + ")");
    case control::ConfigLoadOutcome::kLoaded:
      break;
  }
  return std::nullopt;
}

void NoteConfigLoad(const std::filesystem::path& platform_dir, std::ostream& err) {
  if (auto note = ConfigFileNote(control::ConfigLoad(), Utf8Of(ConfigFileIn(platform_dir)))) {
    err << *note << '\n';
  }
}

}  // namespace tessel::cli
