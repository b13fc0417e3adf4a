// tessel: drives the Tessel module from the shell. See README.md beside this
// file for the commands, their output and the exit codes.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include <CLI/CLI.hpp>

#include "check_command.h"
#include "did_you_mean.h"
#include "explain_command.h"
#include "host_inputs.h"
#include "host_system.h"
#include "input_files.h"
#include "input_warnings.h"
#include "module_commands.h"
#include "output_style.h"
#include "program_paths.h"
#include "tessel/json.h"
#include "tessel/version.h"
#include "utf8_path.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;

struct Options {
  std::string platform_dir;
  std::string data_dir;
  bool no_config = false;
  std::string register_file;
  std::string proxy_file;
  std::string strings_file;
  std::string module_file;
  bool pretty = false;
  bool compact = false;

  std::string query;  // QUERY or ITEM
  std::string group;
  std::string app_key;
  std::string flags = "1";
  std::string cookie = "0";
  std::string url;
  CheckOptions check;
  ExplainOptions explain;
  std::string help_topic;
};

// A command line text inside a message: quoted, its control characters
// escaped, so that the message stays one line.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out + "'";
}

// `source` names the text in an error: the file, or the argument's name.
DataValue ParseJsonText(const std::string& text, const std::string& source) {
  try {
    return fromJson(text);
  } catch (const JsonError& e) {
    throw InputError(source + ": invalid JSON at " + e.what());
  }
}

// A JSON argument: the text itself, "@FILE" for the text of FILE, "-" or
// "@-" for standard input.
DataValue ReadJsonArgument(const std::string& argument, const std::string& what) {
  if (argument == "-") return ParseJsonText(ReadInputBytes("-"), what + " (standard input)");
  if (!argument.empty() && argument[0] == '@') {
    std::string file = argument.substr(1);
    return ParseJsonText(ReadInputBytes(file), InputName(file));
  }
  return ParseJsonText(argument, what);
}

template <typename Read>
auto ReadInputFile(const std::string& path, Read read) {
  DataValue input = ParseJsonText(ReadInputBytes(path), InputName(path));
  try {
    return read(input);
  } catch (const InputError& e) {
    throw InputError(InputName(path) + ": " + e.what());
  }
}

// Standard input holds one text: two inputs cannot both read it.
void RequireOneStandardInput(const std::vector<std::pair<std::string, std::string>>& inputs) {
  std::string first;
  for (const auto& [name, value] : inputs) {
    if (value != "-" && value != "@-") continue;
    if (!first.empty()) {
      throw InputError(first + " and " + name + " both read standard input; only one can");
    }
    first = name;
  }
}

fs::path Absolute(const std::string& path) {
  return fs::absolute(PathFromUtf8(path)).lexically_normal();
}

// The folder given to --platform-dir, which must exist, else the default.
fs::path PlatformDir(const Options& options) {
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

uint32_t MetaFlags(const std::string& text) {
  if (text == "1" || text == "2" || text == "3") return static_cast<uint32_t>(text[0] - '0');
  throw InputError("--flags: expected 1 (MetaList), 2 (ExMetaList) or 3 (both), found " +
                   Quoted(text));
}

uint32_t Cookie(const std::string& text) {
  uint32_t cookie = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, cookie);
  if (text.empty() || error != std::errc() || stop != end) {
    throw InputError("--cookie: expected a whole number from 0 to " +
                     std::to_string(std::numeric_limits<uint32_t>::max()) + ", found " +
                     Quoted(text));
  }
  return cookie;
}

void Warn(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) std::cerr << "tessel: warning: " << warning << '\n';
}

int RunModule(const Options& options, CommandArgs args, const OutputStyle& style) {
  HostSetup setup;
  // Every input is read and checked before anything is set up.
  RequireOneStandardInput({{"QUERY or ITEM", options.query},
                           {"--register", options.register_file},
                           {"--proxy", options.proxy_file},
                           {"--strings", options.strings_file}});
  std::vector<std::string> warnings;
  if (args.command == ModuleCommand::kSearch || args.command == ModuleCommand::kSearchAction) {
    args.value = ReadJsonArgument(options.query, "QUERY");
    if (args.command == ModuleCommand::kSearch) warnings = QueryWarnings(args.value);
  } else if (args.command == ModuleCommand::kRequest) {
    args.value = ReadJsonArgument(options.query, "ITEM");
    warnings = ItemWarnings(args.value);
  }
  if (!options.register_file.empty()) {
    setup.registrations = ReadInputFile(options.register_file, ReadRegistrations);
  }
  if (!options.proxy_file.empty()) setup.proxy = ReadInputFile(options.proxy_file, ReadProxy);
  if (!options.strings_file.empty()) {
    setup.strings = ReadInputFile(options.strings_file, ReadStringTables);
    std::vector<std::string> more = StringsWarnings(*setup.strings);
    warnings.insert(warnings.end(), more.begin(), more.end());
  }
  setup.module_path = ModulePath(options.module_file);
  setup.platform_dir = PlatformDir(options);
  setup.data_dir = options.data_dir.empty() ? DefaultDataDir() : Absolute(options.data_dir);
  setup.no_config = options.no_config;
  Warn(warnings);
  PrintDocument(std::cout, RunModuleCommand(setup, args), style);
  return kExitOk;
}

int RunExplain(const Options& options, const OutputStyle& style) {
  RequireOneStandardInput(
      {{"QUERY", options.explain.query}, {"--register", options.register_file}});
  DataValue query = ReadJsonArgument(options.explain.query, "QUERY");
  std::vector<std::string> warnings;
  if (options.explain.search == ExplainedSearch::kContext) warnings = QueryWarnings(query);
  ExplainSetup setup;
  if (!options.register_file.empty()) {
    setup.registrations = ReadInputFile(options.register_file, ReadRegistrations);
  }
  setup.platform_dir = PlatformDir(options);
  setup.no_config = options.no_config;
  Warn(warnings);
  RunExplainCommand(options.explain, setup, std::move(query), style, std::cout);
  return kExitOk;
}

// What each command is, with a real input, for its help.
struct CommandHelp {
  const char* name;
  const char* summary;
  const char* example;
};

constexpr CommandHelp kCommands[] = {
    {"search", "Context search: xnAppSearch(QUERY)",
     "tessel search '{\"Context\": {\"Type\": \"Share\", \"Value\": {\"Share\": {\"url\": "
     "\"https://example.org/\"}}}}'"},
    {"search-action", "Search by action: xnAppSearchByAction(APP_KEY, QUERY)",
     "tessel search-action --app-key NimboBrowser '{\"OpenUrl\": \"https://example.org/\"}'"},
    {"meta", "Meta list query: xnQueryAppMetaList",
     "tessel meta --group Share --app-key Notes --flags 3"},
    {"request", "App request: xnAppRequest(ITEM, COOKIE)",
     "tessel request '{\"AppID\": 110, \"AppName\": \"MailComposer\", \"AppView\": \"compose\", "
     "\"AppType\": 1, \"Data\": {\"Share\": {\"url\": \"https://example.org/\"}}}' --cookie 7"},
    {"open", "Opens URL through the built-in browser app (search by action, then request)",
     "tessel open 'https://example.org/a b'"},
    {"render-config", "The configuration text the render service received (passwords masked)",
     "tessel --proxy proxy.json render-config"},
    // check describes itself (check_command.h).
    {"check", nullptr, "tessel check --strict examples/platform/NimboApp/MetaAppConfig.xml"},
    {"explain", nullptr,
     "tessel explain '{\"Context\": {\"Type\": \"Share.Notes\", \"Value\": {\"Text\": "
     "\"hello\"}}}'"},
    {"explain-action", nullptr,
     "tessel explain-action --app-key NimboBrowser '{\"OpenUrl\": \"https://example.org/\"}'"},
    {"version", "The version of tessel (also --version, -V)", "tessel version"},
    {"help", "The help of the program, or of one command", "tessel help search"},
};

constexpr const char* kJsonArgument =
    "JSON text, @FILE for the text of FILE, - or @- for standard input";

std::vector<const CLI::Option*> GlobalOptions(const CLI::App& app) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option : app.get_options()) {
    if (option != app.get_help_ptr()) options.push_back(option);
  }
  return options;
}

// Every name under which `command` (a command, or the program itself)
// takes an option: "--app-key", "-h", ...
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string>& known) {
  std::vector<std::string_view> views(known.begin(), known.end());
  std::optional<std::string_view> closest = ClosestName(typed, views);
  return closest ? "; did you mean " + Quoted(*closest) + "?" : "";
}

std::string UnknownCommand(const CLI::App& app, const std::string& typed) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return "unknown command " + Quoted(typed) + DidYouMean(typed, names) + " (see 'tessel help')";
}

// The commands other than `command` that take the option `name`.
std::string CommandsTaking(const CLI::App& app, const CLI::App* command, const std::string& name) {
  std::string commands;
  for (const CLI::App* other : app.get_subcommands({})) {
    std::vector<std::string> names = OptionNames(*other);
    if (other != command && std::find(names.begin(), names.end(), name) != names.end()) {
      commands += (commands.empty() ? "" : ", ") + other->get_name();
    }
  }
  return commands;
}

// `before_command`: the option stood before the command's name, where only
// the program's own options are read.
std::string UnknownOption(const CLI::App& app, const CLI::App* command, const std::string& typed,
                          bool before_command) {
  // "--name=value" names the option "--name".
  const std::string name = typed.substr(0, typed.rfind("--", 0) == 0 ? typed.find('=') : 2);
  const std::string see_help = " (see 'tessel help" +
                               (command != nullptr ? " " + command->get_name() : std::string()) +
                               "')";
  if (command != nullptr && before_command) {
    std::vector<std::string> own = OptionNames(*command);
    if (std::find(own.begin(), own.end(), name) != own.end()) {
      return "option " + Quoted(name) + " of " + command->get_name() +
             " stands before the command: give it after '" + command->get_name() + "'" + see_help;
    }
  }
  std::vector<std::string> known = OptionNames(app);
  if (command != nullptr) {
    std::vector<std::string> own = OptionNames(*command);
    known.insert(known.begin(), own.begin(), own.end());
  }
  std::string message = "unknown option " + Quoted(name);
  const std::string others = CommandsTaking(app, command, name);
  if (!others.empty()) {
    message += command != nullptr ? " for " + command->get_name() + " (an option of " + others + ")"
                                  : " (an option of " + others + ": give it after the command)";
  }
  return message + DidYouMean(name, known) + see_help;
}

const CLI::App* ParsedCommand(const CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

std::vector<std::string> Leftovers(const CLI::App& app) {
  std::vector<std::string> left = app.remaining(false);
  for (const CLI::App* command : app.get_subcommands({})) {
    std::vector<std::string> own = command->remaining(false);
    left.insert(left.end(), own.begin(), own.end());
  }
  return left;
}

bool IsOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// The argument parser's error, told in tessel's own words.
std::string DescribeParseError(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* command = ParsedCommand(app);
  const std::vector<std::string> left = Leftovers(app);
  const std::string see_help = " (see 'tessel help" +
                               (command != nullptr ? " " + command->get_name() : std::string()) +
                               "')";
  // The program's own leftovers stood before the command.
  const std::size_t before_command = app.remaining(false).size();
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (IsOption(left[i])) return UnknownOption(app, command, left[i], i < before_command);
  }
  if (command == nullptr) {
    if (!left.empty()) return UnknownCommand(app, left.front());
    return "no command given (see 'tessel help')";
  }
  if (!left.empty()) {
    return command->get_name() + ": unexpected argument " + Quoted(left.front()) + see_help;
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    for (const CLI::Option* option : command->get_options()) {
      if (option->get_required() && option->count() == 0) {
        const std::string name = option->get_name();
        return command->get_name() + ": " + name + " is missing" +
               (name == "URL" ? std::string() : ": give a " + std::string(kJsonArgument)) +
               see_help;
      }
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // The parser's message starts with the option's name.
    const std::string what = error.what();
    const std::string name = what.substr(0, what.find(':'));
    if (IsOption(name)) return name + " needs a value" + see_help;
  }
  return "cannot read the command line" + see_help;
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
  app.set_version_flag("-V,--version", "tessel " TESSEL_VERSION_STRING,
                       "Print the version and exit");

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

  std::map<std::string, CLI::App*> commands;
  for (const CommandHelp& help : kCommands) {
    const std::string_view name = help.name;
    commands[help.name] = name == "check" ? AddCheckCommand(app, options.check)
                          : name == "explain"
                              ? AddExplainCommand(app, options.explain, ExplainedSearch::kContext)
                          : name == "explain-action"
                              ? AddExplainCommand(app, options.explain, ExplainedSearch::kByAction)
                              : app.add_subcommand(help.name, help.summary);
  }
  auto* search = commands["search"];
  search->add_option("QUERY", options.query, std::string("The query: ") + kJsonArgument)
      ->required()
      ->type_name("");

  auto* search_action = commands["search-action"];
  auto* action_key = search_action->add_option("--app-key", options.app_key,
                                               "Only apps under this app key (default: every one)");
  action_key->type_name("K");
  search_action->add_option("QUERY", options.query, std::string("The query: ") + kJsonArgument)
      ->required()
      ->type_name("");

  auto* meta = commands["meta"];
  auto* meta_group = meta->add_option("--group", options.group,
                                      "Group, or GROUP.APP_KEY (default: a null pointer)");
  meta_group->type_name("G");
  auto* meta_key =
      meta->add_option("--app-key", options.app_key, "App key (default: a null pointer)");
  meta_key->type_name("K");
  meta->add_option("--flags", options.flags, "1: MetaList, 2: ExMetaList, 3: both (default: 1)")
      ->type_name("N");

  auto* request = commands["request"];
  request->add_option("ITEM", options.query, std::string("The request: ") + kJsonArgument)
      ->required()
      ->type_name("");
  request->add_option("--cookie", options.cookie, "The cookie handed to the app (default: 0)")
      ->type_name("N");

  auto* open = commands["open"];
  open->add_option("URL", options.url, "The address")->required()->type_name("");

  auto* render_config = commands["render-config"];
  auto* check = commands["check"];

  auto* help = commands["help"];
  help->add_option("COMMAND", options.help_topic, "The command (default: every one)")
      ->type_name("");

  // Each command's help: a real input, and the options every command takes.
  const std::string global_options =
      CLI::Formatter().make_group("Global options", false, GlobalOptions(app)).substr(1);
  for (const CommandHelp& entry : kCommands) {
    commands[entry.name]->footer(std::string("Example:\n  ") + entry.example + "\n\n" +
                                 global_options);
  }
  // Set last: a command made after it would repeat it.
  app.footer(
      "QUERY and ITEM are JSON texts; @FILE reads the text from FILE, - or @- standard input.\n"
      "Output is indented on a terminal and one line otherwise (--pretty, --compact);\n"
      "colour only on a terminal and never with NO_COLOR set.\n"
      "Exit codes: 0 done; 1 check found a malformed file or an error (--strict: or a warning);\n"
      "2 bad input or no module.\n"
      "The module is found through --module, else $TESSEL_MODULE, else beside the program.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << "tessel: " << DescribeParseError(app, e) << '\n';
    return kExitBadInput;
  }

  if (commands["version"]->parsed()) {
    std::cout << "tessel " TESSEL_VERSION_STRING "\n";
    return kExitOk;
  }
  if (help->parsed()) {
    if (options.help_topic.empty()) {
      // app.help() would show the help of the command parsed: "help".
      std::cout << app.get_formatter()->make_help(&app, "tessel", CLI::AppFormatMode::Normal);
    } else if (auto found = commands.find(options.help_topic); found != commands.end()) {
      std::cout << found->second->help("tessel");
    } else {
      throw InputError(UnknownCommand(app, options.help_topic));
    }
    return kExitOk;
  }

  if (options.pretty && options.compact) {
    throw InputError("--pretty and --compact cannot be given together");
  }
  OutputStyle style = ChooseOutputStyle(options.pretty    ? std::optional<bool>(true)
                                        : options.compact ? std::optional<bool>(false)
                                                          : std::nullopt);

  if (commands["explain"]->parsed() || commands["explain-action"]->parsed()) {
    return RunExplain(options, style);
  }
  if (check->parsed()) {
    std::vector<std::pair<std::string, std::string>> files;  // named by their place
    for (std::size_t i = 0; i < options.check.files.size(); ++i) {
      files.emplace_back("FILE " + std::to_string(i + 1), options.check.files[i]);
    }
    RequireOneStandardInput(files);
    const auto read_config = [](const std::string& file) {
      return ReadInputBytes(file, kMaxConfigBytes);
    };
    return RunCheckCommand(options.check, PlatformDir(options), read_config, style, std::cout,
                           std::cerr);
  }
  CommandArgs args;
  if (search->parsed()) {
    args.command = ModuleCommand::kSearch;
  } else if (search_action->parsed()) {
    args.command = ModuleCommand::kSearchAction;
    if (action_key->count() > 0) args.app_key = options.app_key;
  } else if (meta->parsed()) {
    args.command = ModuleCommand::kMeta;
    if (meta_group->count() > 0) args.group = options.group;
    if (meta_key->count() > 0) args.app_key = options.app_key;
    args.flags = MetaFlags(options.flags);
  } else if (request->parsed()) {
    args.command = ModuleCommand::kRequest;
    args.cookie = Cookie(options.cookie);
  } else if (open->parsed()) {
    args.command = ModuleCommand::kOpen;
    args.url = options.url;
  } else if (render_config->parsed()) {
    args.command = ModuleCommand::kRenderConfig;
  }
  args.indent = DocumentIndent(style);
  return RunModule(options, std::move(args), style);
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
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "tessel: out of memory\n";
  } catch (const std::filesystem::filesystem_error& e) {
    std::cout.flush();
    std::cerr << "tessel: cannot use " << tessel::cli::Utf8Of(e.path1()) << ": "
              << e.code().message() << '\n';
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "tessel: " << e.what() << '\n';
  }
  return tessel::cli::kExitBadInput;
}
