#include "check_command.h"

#include "config_check.h"
#include "input_files.h"
#include "program_paths.h"
#include "tessel/json.h"
#include "utf8_path.h"

namespace tessel::cli {

CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options) {
  CLI::App* check = app.add_subcommand(
      "check", "Lints configuration files: errors and likely mistakes, as FILE:LINE:COL");
  check->add_flag("--strict", options.strict, "Exit 1 on warnings too");
  check->add_flag("--report", options.report,
                  "Print what each file registers, as JSON on standard output");
  check
      ->add_option("FILE", options.files,
                   "The files, - for standard input (default: NimboApp/MetaAppConfig.xml under "
                   "--platform-dir)")
      ->type_name("");
  return check;
}

int RunCheckCommand(const CheckOptions& options, const std::filesystem::path& platform_dir,
                    const std::function<std::string(const std::string&)>& read_file,
                    const OutputStyle& style, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files = options.files;
  if (files.empty()) files.push_back(Utf8Of(ConfigFileIn(platform_dir)));
  std::vector<std::string> contents;
  contents.reserve(files.size());
  for (const std::string& file : files) contents.push_back(read_file(file));

  bool failed = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ConfigCheck check = CheckMetaAppConfig(contents[i]);
    contents[i] = std::string();  // done with the bytes
    if (options.report) {
      PrintDocument(
          out, toJson(ConfigCheckReport(check, InputName(files[i])), DocumentIndent(style)), style);
    }
    for (const Diagnostic& d : check.diagnostics) {
      err << InputName(files[i]) << ':' << d.line << ':' << d.column << ": "
          << (d.severity == Severity::kError ? "error" : "warning") << ": " << d.message << '\n';
    }
    if (!check.well_formed || check.HasErrors() || (options.strict && check.HasWarnings())) {
      failed = true;
    }
  }
  return failed ? 1 : 0;
}

}  // namespace tessel::cli
