// Where tessel finds the module and its default folders.
//
// The module: the --module option, else the environment variable
// TESSEL_MODULE (either one a path, a bare name being a file in the current
// folder), else the module file next to the program: in the install's
// library folder (bin/../lib or wherever the install put libraries), then in
// the build tree's lib/ beside its bin/; on Windows, in the program's own
// folder, where DLLs are built and installed.
//
// The platform folder: share/tessel/platform of the install beside bin/,
// else the project's examples/platform folder.
//
// The data folder: $XDG_DATA_HOME/tessel (an absolute XDG_DATA_HOME only),
// else, on Windows, %LOCALAPPDATA%\tessel, else ~/.local/share/tessel.
//
// Texts in and out are UTF-8.

#ifndef TESSEL_TOOLS_TESSEL_CLI_PROGRAM_PATHS_H_
#define TESSEL_TOOLS_TESSEL_CLI_PROGRAM_PATHS_H_

#include <filesystem>
#include <string>

namespace tessel::cli {

std::filesystem::path ProgramDir();
std::filesystem::path ModulePath(const std::string& option);
std::filesystem::path DefaultPlatformDir();
// Throws std::runtime_error when no variable above names a folder.
std::filesystem::path DefaultDataDir();

// The meta-app configuration file under a platform folder.
std::filesystem::path ConfigFileIn(const std::filesystem::path& platform_dir);

// The configuration file that `name` (UTF-8) stands for where a command
// takes one: the file itself, or the one under a platform folder. "-" stays
// standard input.
std::string ConfigFileNamed(const std::string& name);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_PROGRAM_PATHS_H_
