// The commands that drive the module: the client's side is set up on the
// platform, the module is loaded, xnTesselInit runs (unless told not to),
// the code registrations go through xnAppRegister in order, and then the
// command calls its export. Each returns the JSON document it prints, and
// whether a search found anything.

#ifndef TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMANDS_H_
#define TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMANDS_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/host_inputs.h"
#include "tessel/data_value.h"
#include "tessel/tessel.h"

namespace tessel::cli {

struct HostSetup {
  std::filesystem::path module_path;
  std::filesystem::path platform_dir;
  std::filesystem::path data_dir;
  bool no_config = false;
  std::vector<Registration> registrations;
  std::optional<ProxyInput> proxy;
  std::optional<nimbo::control::StringTables> strings;
};

enum class ModuleCommand { kSearch, kSearchAction, kMeta, kRequest, kOpen, kRenderConfig };

struct CommandArgs {
  ModuleCommand command = ModuleCommand::kSearch;
  DataValue value;                     // QUERY or ITEM
  std::optional<std::string> group;    // meta
  std::optional<std::string> app_key;  // search-action, meta
  uint32_t flags = 1;                  // meta
  uint32_t cookie = 0;                 // request
  std::string url;                     // open
  unsigned indent = 0;                 // of the document printed; 0: one line
};

// The registration block of --register entry `index`: its texts, and its
// demo handler when it has one.
AppRegisterInfo RegistrationBlock(const Registration& registration, std::size_t index);

struct ModuleAnswer {
  std::string document;  // the JSON document printed
  bool found = true;     // search, search-action, open: whether an item was found
};

// Throws ModuleLoadError when the module cannot be loaded; nothing has
// called an export then.
ModuleAnswer RunModuleCommand(const HostSetup& setup, const CommandArgs& args);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMANDS_H_
