// `tessel check FILE...`: lints configuration files (or the one of each
// platform folder given) without loading the module. Diagnostics go to standard error as
// FILE:LINE:COL: error|warning: MESSAGE (a malformed file's error followed by its source line, a
// caret under the column and a "note:" with a hint), nothing is printed for a clean file, and
// --report prints what each file registers on standard output, one JSON document per file.

#ifndef TESSEL_TOOLS_TESSEL_CLI_CHECK_COMMAND_H_
#define TESSEL_TOOLS_TESSEL_CLI_CHECK_COMMAND_H_

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/output_style.h"

namespace tessel::cli {

struct CheckOptions {
  bool strict = false;  // warnings fail the check too
  bool report = false;
  std::vector<std::string> files;
};

// Adds the options of `check` to `command`, filling `options` when it is parsed.
void AddCheckOptions(CLI::App& command, CheckOptions& options);

// Reads and lints each file in turn, a platform folder standing for its
// configuration file, and returns the exit status: kExitOk when every file
// is well-formed and free of errors (and, with --strict, of warnings), else
// kExitCheckFailed; kExitBadInput when one could not be read (`read_file`
// throws InputError: its message goes to `err` and the others are still
// checked). Without files, the configuration file of `platform_dir`, named
// in a "tessel: note:" line on `err`. Reports are printed in `style`.
int RunCheckCommand(const CheckOptions& options, const std::filesystem::path& platform_dir,
                    const std::function<std::string(const std::string&)>& read_file,
                    const OutputStyle& style, std::ostream& out, std::ostream& err);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_CHECK_COMMAND_H_
