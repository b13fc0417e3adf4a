// The six commands that drive the module (search, search-action, meta,
// request, open, render-config) on the command line: the options each
// takes, and each run: every input read and checked, then the module's work
// (module_commands.h), then its document printed.

#ifndef TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMAND_LINE_H_
#define TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMAND_LINE_H_

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/global_options.h"

namespace tessel::cli {

// The module commands' own options, as given; one command is parsed.
struct ModuleOptions {
  std::string query;                   // QUERY or ITEM
  std::optional<std::string> group;    // meta; unset: a null pointer
  std::optional<std::string> app_key;  // search-action, meta; unset: a null pointer
  std::string flags = "1";             // meta, checked when it runs
  std::string cookie = "0";            // request, checked when it runs
  std::string url;                     // open
  bool exit_status = false;            // search, search-action, open: -e
};

// Each adds the options of its command to `command`, filling `options`.
void AddSearchOptions(CLI::App& command, ModuleOptions& options);
void AddSearchActionOptions(CLI::App& command, ModuleOptions& options);
void AddMetaOptions(CLI::App& command, ModuleOptions& options);
void AddRequestOptions(CLI::App& command, ModuleOptions& options);
void AddOpenOptions(CLI::App& command, ModuleOptions& options);

// Each runs its command and returns the exit status; bad input throws
// InputError, a module that cannot be loaded ModuleLoadError.
int RunSearch(const GlobalOptions& global, const ModuleOptions& options);
int RunSearchAction(const GlobalOptions& global, const ModuleOptions& options);
int RunMeta(const GlobalOptions& global, const ModuleOptions& options);
int RunRequest(const GlobalOptions& global, const ModuleOptions& options);
int RunOpen(const GlobalOptions& global, const ModuleOptions& options);
int RunRenderConfig(const GlobalOptions& global, const ModuleOptions& options);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_MODULE_COMMAND_LINE_H_
