#include "cli/check_command.h"

#include <algorithm>

#include "check/config_check.h"
#include "cli/exit_codes.h"
#include "cli/host_inputs.h"
#include "cli/input_files.h"
#include "cli/program_paths.h"
#include "host_system/utf8_path.h"
#include "tessel/json.h"

namespace tessel::cli {

void AddCheckOptions(CLI::App& command, CheckOptions& options) {
  command.add_flag("--strict", options.strict, "Exit 1 on warnings too");
  command.add_flag("--report", options.report,
                   "Print what each file registers, as JSON on standard output");
  command
      .add_option("FILE", options.files,
                  "The files or platform folders (for their NimboApp/MetaAppConfig.xml), - for "
                  "standard input (default: the file under --platform-dir)")
      ->type_name("");
}

namespace {

// FILE:LINE:COL: error|warning: MESSAGE, then for a malformed file the
// source line with a caret under the column, and a note with the hint.
void AppendDiagnostic(std::string& out, const std::string& file, const Diagnostic& d) {
  std::string place = file;
  place.append(1, ':').append(std::to_string(d.line)).append(1, ':');
  place.append(std::to_string(d.column)).append(": ");
  out.append(place).append(d.severity == Severity::kError ? "error: " : "warning: ");
  out.append(d.message).append(1, '\n');
  out.append(d.excerpt);
  if (!d.hint.empty()) out.append(place).append("note: ").append(d.hint).append(1, '\n');
}

}  // namespace

int RunCheckCommand(const CheckOptions& options, const std::filesystem::path& platform_dir,
                    const std::function<std::string(const std::string&)>& read_file,
                    const OutputStyle& style, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  files.reserve(std::max<std::size_t>(options.files.size(), 1));
  for (const std::string& file : options.files) files.push_back(ConfigFileNamed(file));
  if (files.empty()) files.push_back(Utf8Of(ConfigFileIn(platform_dir)));

  bool failed = false;
  bool unread = false;
  for (const std::string& file : files) {
    // A file that cannot be read is reported, as a compiler does, and the
    // others are still checked; one at a time, so that only one is held.
    std::string content;
    try {
      content = read_file(file);
    } catch (const InputError& e) {
      err << "tessel: " << e.what() << '\n';
      unread = true;
      continue;
    }
    // Said even when the file is clean, so that a newcomer knows whose file
    // it was (an error reading it names it already).
    if (options.files.empty()) err << "tessel: note: no FILE given: checking " << file << '\n';
    // The items are kept only for the report.
    ConfigCheck check =
        CheckMetaAppConfig(content, options.report ? CheckedItems::kKept : CheckedItems::kCounted);
    content = std::string();  // done with the bytes
    const std::string name = InputName(file);
    if (options.report) {
      PrintDocument(out, toJson(ConfigCheckReport(check, name), DocumentIndent(style)), style);
    }
    // A file can draw a diagnostic per item, and standard error writes
    // each piece it is given at once: the lines go in one write per file,
    // or per megabyte of them.
    constexpr std::size_t kWrittenAtOnce = std::size_t{1} << 20;
    std::string diagnostics;
    auto write = [&] {
      err.write(diagnostics.data(), static_cast<std::streamsize>(diagnostics.size()));
      diagnostics.clear();
    };
    for (const Diagnostic& d : check.diagnostics) {
      AppendDiagnostic(diagnostics, name, d);
      if (diagnostics.size() >= kWrittenAtOnce) write();
    }
    write();
    err.flush();
    if (!check.well_formed || check.HasErrors() || (options.strict && check.HasWarnings())) {
      failed = true;
    }
  }
  if (unread) return kExitBadInput;
  return failed ? kExitCheckFailed : kExitOk;
}

}  // namespace tessel::cli
