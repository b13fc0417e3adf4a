// `tessel diff [--json] OLD NEW`: what changes between two configuration
// files or platform folders (config_diff.h), as text or one JSON document;
// the exit status is diff's: 0 when the two register the same, 1 when they
// differ, 2 on error.

#ifndef TESSEL_TOOLS_TESSEL_DIFF_DIFF_COMMAND_H_
#define TESSEL_TOOLS_TESSEL_DIFF_DIFF_COMMAND_H_

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/output_style.h"

namespace tessel::cli {

struct DiffOptions {
  std::string old_file;  // a file or a platform folder
  std::string new_file;
  bool json = false;
};

// Adds the options of `diff` to `command`, filling `options` when it is parsed.
void AddDiffOptions(CLI::App& command, DiffOptions& options);

// Compares the two and prints the comparison; returns kExitOk or
// kExitDiffers. Throws InputError for a file that cannot be compared.
int RunDiffCommand(const DiffOptions& options, const OutputStyle& style, std::ostream& out);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_DIFF_DIFF_COMMAND_H_
