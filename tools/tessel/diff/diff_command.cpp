/*
 * Turns the two arguments into file names, has DiffConfigs compare them, and prints the resulting
 * document as JSON or, through DiffText, as text.
 */
#include "diff/diff_command.h"

#include "cli/exit_codes.h"
#include "cli/host_inputs.h"
#include "cli/program_paths.h"
#include "diff/config_diff.h"
#include "tessel/json.h"

namespace tessel::cli {

namespace {

// The configuration file that OLD or NEW stands for.
std::string Compared(const std::string& name, const char* which) {
  // `which` is the argument's name, so the message tells whether OLD or NEW was given as "-".
  if (name == "-") {
    throw InputError(std::string("diff: ") + which +
                     ": give a file or a platform folder (standard input is not read)");
  }
  return ConfigFileNamed(name);
}

}  // namespace

void AddDiffOptions(CLI::App& command, DiffOptions& options) {
  command
      .add_option("OLD", options.old_file,
                  "The configuration before: a file, or a platform folder (for its "
                  "NimboApp/MetaAppConfig.xml)")
      ->required()
      ->type_name("");
  command.add_option("NEW", options.new_file, "The configuration after: the same")
      ->required()
      ->type_name("");
  command.add_flag("--json", options.json, "One JSON document instead of text");
}

int RunDiffCommand(const DiffOptions& options, const OutputStyle& style, std::ostream& out) {
  // Both names are resolved before either file is loaded, so a "-" for NEW is refused without any
  // loading.
  const std::string old_file = Compared(options.old_file, "OLD");
  const std::string new_file = Compared(options.new_file, "NEW");
  const DataValue diff = DiffConfigs(old_file, new_file);
  if (options.json) {
    PrintDocument(out, toJson(diff, DocumentIndent(style)), style);
  } else {
    out << DiffText(diff);
  }
  // Taken from the document and not from the printed text, so the exit code is the same with and
  // without --json.
  return diff.find("differ")->boolValue() ? kExitDiffers : kExitOk;
}

}  // namespace tessel::cli
