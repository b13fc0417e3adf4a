#include "cli/global_options.h"

#include <optional>
#include <system_error>

#include "cli/host_inputs.h"
#include "cli/program_paths.h"
#include "host_system/utf8_path.h"

namespace tessel::cli {

namespace fs = std::filesystem;

void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
  app.add_option("--platform-dir", options.platform_dir,
                 "Folder behind \"platformmisc:\"; the configuration file is "
                 "DIR/NimboApp/MetaAppConfig.xml (default: the bundled example platform)")
      ->type_name("DIR");
  app.add_option("--data-dir", options.data_dir,
                 "Folder behind \"GlobalSysMisc:\" (default: $XDG_DATA_HOME/tessel, else "
                 "%LOCALAPPDATA%\\tessel on Windows, else ~/.local/share/tessel)")
      ->type_name("DIR");
  app.add_flag("--no-config", options.no_config, "Never call xnTesselInit");
  app.add_option("--register", options.register_file,
                 "JSON list of code registrations, each {\"group\", \"appKey\", \"des\", "
                 "\"actions\": [...], \"handler\": true|false}, registered in order")
      ->type_name("FILE");
  app.add_option("--proxy", options.proxy_file,
                 "JSON description of the client's proxy services: {\"type\", \"mode\", "
                 "\"settings\": {...}, \"system\": {...}}")
      ->type_name("FILE");
  app.add_option("--strings", options.strings_file,
                 "JSON object of localized string tables, {\"platform\": "
                 "{\"NavigateUrlPt2Nimbo\": TEMPLATE}} (default: the bundled table)")
      ->type_name("FILE");
  app.add_option("--module", options.module_file,
                 "The module library to load (default: $TESSEL_MODULE, else the one beside "
                 "the program)")
      ->type_name("FILE");
  app.add_flag("--pretty", options.pretty,
               "Indented JSON output (the default when the output is a terminal)");
  app.add_flag("--compact", options.compact,
               "One-line JSON output (the default when the output is not a terminal)");
}

namespace {

fs::path Absolute(const std::string& path) {
  return fs::absolute(PathFromUtf8(path)).lexically_normal();
}

}  // namespace

fs::path PlatformDir(const GlobalOptions& options) {
  if (options.platform_dir.empty()) return DefaultPlatformDir();
  std::error_code error;
  const fs::path folder = PathFromUtf8(options.platform_dir);
  if (!fs::exists(folder, error)) {
    throw InputError("--platform-dir: no such folder: " + options.platform_dir);
  }
  if (!fs::is_directory(folder, error)) {
    throw InputError("--platform-dir: not a folder: " + options.platform_dir);
  }
  return Absolute(options.platform_dir);
}

fs::path DataDir(const GlobalOptions& options) {
  return options.data_dir.empty() ? DefaultDataDir() : Absolute(options.data_dir);
}

OutputStyle ChosenStyle(const GlobalOptions& options) {
  if (options.pretty && options.compact) {
    throw InputError("--pretty and --compact cannot be given together");
  }
  return ChooseOutputStyle(options.pretty    ? std::optional<bool>(true)
                           : options.compact ? std::optional<bool>(false)
                                             : std::nullopt);
}

}  // namespace tessel::cli
