// The options that every command takes, given before the command's name:
// the platform's folders, the inputs that set the client's side up, the
// module, and how the output looks.

#ifndef TESSEL_TOOLS_TESSEL_CLI_GLOBAL_OPTIONS_H_
#define TESSEL_TOOLS_TESSEL_CLI_GLOBAL_OPTIONS_H_

#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/output_style.h"

namespace tessel::cli {

struct GlobalOptions {
  std::string platform_dir;
  std::string data_dir;
  bool no_config = false;
  std::string register_file;
  std::string proxy_file;
  std::string strings_file;
  std::string module_file;
  bool pretty = false;
  bool compact = false;
};

// Adds the options to the program's own `app`, filling `options`.
void AddGlobalOptions(CLI::App& app, GlobalOptions& options);

// The folder given to --platform-dir, which must exist and be a folder,
// else the bundled example platform. Throws InputError.
std::filesystem::path PlatformDir(const GlobalOptions& options);

// The folder given to --data-dir, else the user's data folder.
std::filesystem::path DataDir(const GlobalOptions& options);

// --pretty or --compact, else what suits standard output. Throws InputError
// when both are given.
OutputStyle ChosenStyle(const GlobalOptions& options);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_GLOBAL_OPTIONS_H_
