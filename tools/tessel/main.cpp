// tessel: drives the Tessel module from the shell. See README.md beside this
// file for the commands, their output and the exit codes.

#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "check_command.h"
#include "host_inputs.h"
#include "host_system.h"
#include "module_commands.h"
#include "program_paths.h"
#include "tessel/json.h"
#include "tessel/version.h"
#include "utf8_path.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitMalformedConfig = 1;
constexpr int kExitBadInput = 2;

struct Options {
  std::string platformDir;
  std::string dataDir;
  bool noConfig = false;
  std::string registerFile;
  std::string proxyFile;
  std::string stringsFile;
  std::string moduleFile;

  std::string query;  // QUERY or ITEM
  std::string group;
  std::string appKey;
  uint32_t flags = 1;
  uint32_t cookie = 0;
  std::string url;
  CheckOptions check;
};

std::string ReadFile(const std::string& path) {
  const fs::path file = PathFromUtf8(path);
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  if (!in || fs::is_directory(file, error)) {
    throw InputError("cannot read " + path + ": " +
                     (fs::exists(file, error) ? "not a readable file" : "no such file"));
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw InputError("cannot read " + path);
  return std::move(content).str();
}

// `source` names the text in an error: the file, or the argument's name.
DataValue ParseJsonText(const std::string& text, const std::string& source) {
  try {
    return fromJson(text);
  } catch (const JsonError& e) {
    throw InputError(source + ": invalid JSON at " + e.what());
  }
}

// A JSON argument: the text itself, or "@FILE" for the text of FILE.
DataValue ReadJsonArgument(const std::string& argument, const std::string& what) {
  if (!argument.empty() && argument[0] == '@') {
    std::string file = argument.substr(1);
    return ParseJsonText(ReadFile(file), file);
  }
  return ParseJsonText(argument, what);
}

template <typename Read>
auto ReadInputFile(const std::string& path, Read read) {
  DataValue input = ParseJsonText(ReadFile(path), path);
  try {
    return read(input);
  } catch (const InputError& e) {
    throw InputError(path + ": " + e.what());
  }
}

fs::path Absolute(const std::string& path) {
  return fs::absolute(PathFromUtf8(path)).lexically_normal();
}

int RunModule(const Options& options, CommandArgs args) {
  HostSetup setup;
  // Every input is read and checked before anything is set up.
  if (args.command == ModuleCommand::search || args.command == ModuleCommand::searchAction) {
    args.value = ReadJsonArgument(options.query, "QUERY");
  } else if (args.command == ModuleCommand::request) {
    args.value = ReadJsonArgument(options.query, "ITEM");
  }
  if (!options.registerFile.empty()) {
    setup.registrations = ReadInputFile(options.registerFile, ReadRegistrations);
  }
  if (!options.proxyFile.empty()) setup.proxy = ReadInputFile(options.proxyFile, ReadProxy);
  if (!options.stringsFile.empty()) {
    setup.strings = ReadInputFile(options.stringsFile, ReadStringTables);
  }
  setup.modulePath = ModulePath(options.moduleFile);
  setup.platformDir =
      options.platformDir.empty() ? DefaultPlatformDir() : Absolute(options.platformDir);
  setup.dataDir = options.dataDir.empty() ? DefaultDataDir() : Absolute(options.dataDir);
  setup.noConfig = options.noConfig;
  std::string output = RunModuleCommand(setup, args);
  std::cout << output << '\n';
  return kExitOk;
}

// CLI11's own check reads the path in the system's narrow code page, which
// is not UTF-8 on Windows; this one reads it as every other path is read.
CLI::Validator ExistingFolder() {
  return CLI::Validator(
      [](std::string& text) {
        std::error_code error;
        const fs::path folder = PathFromUtf8(text);
        if (!fs::exists(folder, error)) return "Directory does not exist: " + text;
        if (!fs::is_directory(folder, error)) return "Directory is actually a file: " + text;
        return std::string();
      },
      "");
}

int Run(int argc, const char* const* argv) {
  Options options;
  CLI::App app(
      "Drives the Tessel module from the shell: loads it by its exported names, "
      "plays the messaging client's platform, and prints JSON.",
      "tessel");
  app.fallthrough();
  app.allow_windows_style_options(false);  // "/path" is a path, not an option
  app.require_subcommand(1);
  app.set_version_flag("--version", "tessel " TESSEL_VERSION_STRING, "Print the version and exit");
  app.footer(
      "QUERY and ITEM are JSON texts; @FILE reads the text from FILE.\n"
      "Exit codes: 0 done; 1 check found a malformed file or an error (--strict: or a warning);\n"
      "2 bad input or no module.\n"
      "The module is found through --module, else $TESSEL_MODULE, else beside the program.");

  app.add_option("--platform-dir", options.platformDir,
                 "Folder behind \"platformmisc:\"; the configuration file is "
                 "DIR/NimboApp/MetaAppConfig.xml (default: the bundled example platform)")
      ->type_name("DIR")
      ->check(ExistingFolder());
  app.add_option("--data-dir", options.dataDir,
                 "Folder behind \"GlobalSysMisc:\" (default: $XDG_DATA_HOME/tessel, else "
                 "%LOCALAPPDATA%\\tessel on Windows, else ~/.local/share/tessel)")
      ->type_name("DIR");
  app.add_flag("--no-config", options.noConfig, "Never call xnTesselInit");
  app.add_option("--register", options.registerFile,
                 "JSON list of code registrations, each {\"group\", \"appKey\", \"des\", "
                 "\"actions\": [...], \"handler\": true|false}, registered in order")
      ->type_name("FILE");
  app.add_option("--proxy", options.proxyFile,
                 "JSON description of the client's proxy services: {\"type\", \"mode\", "
                 "\"settings\": {...}, \"system\": {...}}")
      ->type_name("FILE");
  app.add_option("--strings", options.stringsFile,
                 "JSON object of localized string tables, {\"platform\": "
                 "{\"NavigateUrlPt2Nimbo\": TEMPLATE}} (default: the bundled table)")
      ->type_name("FILE");
  app.add_option("--module", options.moduleFile,
                 "The module library to load (default: $TESSEL_MODULE, else the one beside "
                 "the program)")
      ->type_name("FILE");

  CommandArgs args;
  auto* search = app.add_subcommand("search", "Context search: xnAppSearch(QUERY)");
  search->add_option("QUERY", options.query, "The query, JSON or @FILE")->required()->type_name("");

  auto* searchAction =
      app.add_subcommand("search-action", "Search by action: xnAppSearchByAction(APP_KEY, QUERY)");
  auto* actionKey = searchAction->add_option("--app-key", options.appKey,
                                             "Only apps under this app key (default: every one)");
  actionKey->type_name("K");
  searchAction->add_option("QUERY", options.query, "The query, JSON or @FILE")
      ->required()
      ->type_name("");

  auto* meta = app.add_subcommand("meta", "Meta list query: xnQueryAppMetaList");
  auto* metaGroup = meta->add_option("--group", options.group,
                                     "Group, or GROUP.APP_KEY (default: a null pointer)");
  metaGroup->type_name("G");
  auto* metaKey =
      meta->add_option("--app-key", options.appKey, "App key (default: a null pointer)");
  metaKey->type_name("K");
  meta->add_option("--flags", options.flags, "1: MetaList, 2: ExMetaList, 3: both")
      ->type_name("N")
      ->capture_default_str();

  auto* request = app.add_subcommand("request", "App request: xnAppRequest(ITEM, COOKIE)");
  request->add_option("ITEM", options.query, "The request, JSON or @FILE")
      ->required()
      ->type_name("");
  request->add_option("--cookie", options.cookie, "The cookie handed to the app")
      ->type_name("N")
      ->capture_default_str();

  auto* open = app.add_subcommand(
      "open", "Opens URL through the built-in browser app (search by action, then request)");
  open->add_option("URL", options.url, "The address")->required()->type_name("");

  auto* renderConfig = app.add_subcommand(
      "render-config", "The configuration text the render service received (passwords masked)");

  auto* check = AddCheckCommand(app, options.check);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::string message = e.what();
    if (app.get_subcommands().empty() && !app.remaining().empty()) {
      message = "unknown command '" + app.remaining().front() + "'";
    }
    for (char& c : message) {
      if (c == '\n') c = ' ';
    }
    std::cerr << "tessel: " << message << '\n';
    return kExitBadInput;
  }

  if (check->parsed()) {
    return RunCheckCommand(
        options.check,
        options.platformDir.empty() ? DefaultPlatformDir() : PathFromUtf8(options.platformDir),
        ReadFile, std::cout, std::cerr);
  }
  if (search->parsed()) {
    args.command = ModuleCommand::search;
  } else if (searchAction->parsed()) {
    args.command = ModuleCommand::searchAction;
    if (actionKey->count() > 0) args.appKey = options.appKey;
  } else if (meta->parsed()) {
    args.command = ModuleCommand::meta;
    if (metaGroup->count() > 0) args.group = options.group;
    if (metaKey->count() > 0) args.appKey = options.appKey;
    args.flags = options.flags;
  } else if (request->parsed()) {
    args.command = ModuleCommand::request;
    args.cookie = options.cookie;
  } else if (open->parsed()) {
    args.command = ModuleCommand::open;
    args.url = options.url;
  } else if (renderConfig->parsed()) {
    args.command = ModuleCommand::renderConfig;
  }
  return RunModule(options, std::move(args));
}

}  // namespace
}  // namespace tessel::cli

int main(int argc, char** argv) {
  tessel::cli::UseBinaryStandardStreams();
  try {
    std::vector<std::string> arguments = tessel::cli::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    int status = tessel::cli::Run(static_cast<int>(pointers.size()), pointers.data());
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "tessel: cannot write the output\n";
      return tessel::cli::kExitBadInput;
    }
    return status;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "tessel: " << e.what() << '\n';
    return tessel::cli::kExitBadInput;
  }
}
