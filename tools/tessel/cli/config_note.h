// The note tessel prints on standard error when xnTesselInit found no
// configuration to load. The module answers true whatever it found, so the
// platform's configuration load status is what tells.

#ifndef TESSEL_TOOLS_TESSEL_CLI_CONFIG_NOTE_H_
#define TESSEL_TOOLS_TESSEL_CLI_CONFIG_NOTE_H_

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "nimbo_control/control.h"

namespace tessel::cli {

// The note's line (no newline), or nothing when the configuration file was
// read and well-formed. `config_file` is the file as the user names it:
// DIR/NimboApp/MetaAppConfig.xml.
std::optional<std::string> ConfigFileNote(const nimbo::control::ConfigLoadStatus& load,
                                          const std::string& config_file);

// Prints the note, when there is one, for the configuration file under
// `platform_dir` as the platform last loaded it (ConfigLoad()). Every command
// that loads the configuration calls it once the load is done.
void NoteConfigLoad(const std::filesystem::path& platform_dir, std::ostream& err);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_CONFIG_NOTE_H_
