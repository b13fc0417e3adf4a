// The note tessel prints on standard error when xnTesselInit found no
// configuration to load. The module answers true whatever it found, so the
// platform's read-back of file opens and parses is what tells.

#ifndef TESSEL_TOOLS_TESSEL_CONFIG_NOTE_H_
#define TESSEL_TOOLS_TESSEL_CONFIG_NOTE_H_

#include <optional>
#include <string>
#include <vector>

#include "nimbo_control/control.h"

namespace tessel::cli {

// What the platform logged while xnTesselInit ran.
struct InitActivity {
  std::vector<nimbo::control::FileActivity> files;
  std::vector<nimbo::control::XmlParse> parses;
};

// The note's line (no newline), or nothing when the configuration file was
// read and well-formed. `config_file` is the file as the user names it:
// DIR/NimboApp/MetaAppConfig.xml.
std::optional<std::string> ConfigFileNote(const InitActivity& activity,
                                          const std::string& config_file);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CONFIG_NOTE_H_
