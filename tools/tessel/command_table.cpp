#include "command_table.h"

#include <iostream>
#include <utility>
#include <vector>

#include "cli/argument_inputs.h"
#include "cli/exit_codes.h"
#include "cli/input_files.h"
#include "cli/input_warnings.h"
#include "cli/output_style.h"
#include "nimbo_control/control.h"
#include "tessel/version.h"

namespace tessel::cli {

namespace {

int RunCheck(const Invocation& call) {
  const OutputStyle style = ChosenStyle(call.line.global);
  const CheckOptions& options = call.line.check;
  std::vector<std::pair<std::string, std::string>> files;  // named by their place
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    files.emplace_back("FILE " + std::to_string(i + 1), options.files[i]);
  }
  RequireOneStandardInput(files);
  const auto read_config = [](const std::string& file) {
    return ReadInputBytes(file, kMaxConfigBytes, nimbo::control::ConfigFileTooLong());
  };
  return RunCheckCommand(options, PlatformDir(call.line.global), read_config, style, std::cout,
                         std::cerr);
}

// explain and explain-action: the options tell which search.
int RunExplain(const Invocation& call) {
  const GlobalOptions& global = call.line.global;
  const ExplainOptions& options = call.line.explain;
  const OutputStyle style = ChosenStyle(global);
  RequireOneStandardInput({{"QUERY", options.query}, {"--register", global.register_file}});
  DataValue query = ReadJsonArgument(options.query, "QUERY");
  std::vector<std::string> warnings;
  if (options.search == ExplainedSearch::kContext) warnings = QueryWarnings(query);
  ExplainSetup setup;
  if (!global.register_file.empty()) {
    setup.registrations = ReadInputFile(global.register_file, ReadRegistrations);
  }
  setup.platform_dir = PlatformDir(global);
  setup.no_config = global.no_config;
  PrintWarnings(std::cerr, warnings);
  RunExplainCommand(options, setup, std::move(query), style, std::cout, std::cerr);
  return kExitOk;
}

int RunDiff(const Invocation& call) {
  const OutputStyle style = ChosenStyle(call.line.global);
  return RunDiffCommand(call.line.diff, style, std::cout);
}

int RunVersion(const Invocation&) {
  std::cout << "tessel " TESSEL_VERSION_STRING "\n";
  return kExitOk;
}

int RunHelp(const Invocation& call) {
  const std::string& topic = call.line.help_topic;
  if (topic.empty()) {
    // program.help() would show the help of the command parsed: "help".
    std::cout << call.program.get_formatter()->make_help(&call.program, "tessel",
                                                         CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  // The empty filter matters: it lists every subcommand added, while get_subcommands() without an
  // argument lists just those parsed, which here would be "help" itself.
  for (const CLI::App* command : call.program.get_subcommands({})) {
    if (command->get_name() == topic) {
      std::cout << command->help("tessel");
      return kExitOk;
    }
  }
  // Reached when no name equals the topic exactly; the message comes from the caller's function,
  // so a mistyped topic reads like a mistyped command.
  throw InputError(call.unknown_command(call.program, topic));
}

constexpr Command kCommands[] = {
    {"search", "Context search: xnAppSearch(QUERY)",
     "tessel search '{\"Context\": {\"Type\": \"Share\", \"Value\": {\"Share\": {\"url\": "
     "\"https://example.org/\"}}}}'",
     [](CLI::App& command, CommandLine& line) { AddSearchOptions(command, line.module); },
     [](const Invocation& call) { return RunSearch(call.line.global, call.line.module); }},
    {"search-action", "Search by action: xnAppSearchByAction(APP_KEY, QUERY)",
     "tessel search-action --app-key NimboBrowser '{\"OpenUrl\": \"https://example.org/\"}'",
     [](CLI::App& command, CommandLine& line) { AddSearchActionOptions(command, line.module); },
     [](const Invocation& call) { return RunSearchAction(call.line.global, call.line.module); }},
    {"meta", "Meta list query: xnQueryAppMetaList",
     "tessel meta --group Share --app-key Notes --flags 3",
     [](CLI::App& command, CommandLine& line) { AddMetaOptions(command, line.module); },
     [](const Invocation& call) { return RunMeta(call.line.global, call.line.module); }},
    {"request", "App request: xnAppRequest(ITEM, COOKIE)",
     "tessel request '{\"AppID\": 110, \"AppName\": \"MailComposer\", \"AppView\": \"compose\", "
     "\"AppType\": 1, \"Data\": {\"Share\": {\"url\": \"https://example.org/\"}}}' --cookie 7",
     [](CLI::App& command, CommandLine& line) { AddRequestOptions(command, line.module); },
     [](const Invocation& call) { return RunRequest(call.line.global, call.line.module); }},
    {"open", "Opens URL through the built-in browser app (search by action, then request)",
     "tessel open 'https://example.org/a b'",
     [](CLI::App& command, CommandLine& line) { AddOpenOptions(command, line.module); },
     [](const Invocation& call) { return RunOpen(call.line.global, call.line.module); }},
    {"render-config", "The configuration text the render service received (passwords masked)",
     "tessel --proxy proxy.json render-config", nullptr,
     [](const Invocation& call) { return RunRenderConfig(call.line.global, call.line.module); }},
    {"check", "Lints configuration files: errors and likely mistakes, as FILE:LINE:COL",
     "tessel check --strict NimboApp/MetaAppConfig.xml",
     [](CLI::App& command, CommandLine& line) { AddCheckOptions(command, line.check); }, RunCheck},
    {"explain", "Why search answers what it does: every app key and item xnAppSearch meets",
     "tessel explain '{\"Context\": {\"Type\": \"Share.Notes\", \"Value\": {\"Text\": "
     "\"hello\"}}}'",
     [](CLI::App& command, CommandLine& line) {
       AddExplainOptions(command, line.explain, ExplainedSearch::kContext);
     },
     RunExplain},
    {"explain-action",
     "Why search-action answers what it does: every app key and item xnAppSearchByAction meets",
     "tessel explain-action --app-key NimboBrowser '{\"OpenUrl\": \"https://example.org/\"}'",
     [](CLI::App& command, CommandLine& line) {
       AddExplainOptions(command, line.explain, ExplainedSearch::kByAction);
     },
     RunExplain},
    {"diff", "What an edit of a configuration changes: items, reachability, search answers",
     "tessel diff shipped/NimboApp/MetaAppConfig.xml examples/platform",
     [](CLI::App& command, CommandLine& line) { AddDiffOptions(command, line.diff); }, RunDiff},
    {"version", "The version of tessel (also --version, -V)", "tessel version", nullptr,
     RunVersion},
    {"help", "The help of the program, or of one command", "tessel help search",
     [](CLI::App& command, CommandLine& line) {
       command.add_option("COMMAND", line.help_topic, "The command (default: every one)")
           ->type_name("");
     },
     RunHelp},
};

// The program's own options, without its --help.
std::vector<const CLI::Option*> ProgramOptions(const CLI::App& program) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option : program.get_options()) {
    // Compared by pointer, so the help option is left out whatever its flags are called. A program
    // without one has a null pointer here, which matches no option.
    if (option != program.get_help_ptr()) options.push_back(option);
  }
  return options;
}

}  // namespace

std::span<const Command> Commands() {
  // The span views a static array, so it stays valid for the whole run.
  return kCommands;
}

void AddCommands(CLI::App& program, CommandLine& line) {
  // Built once and shared by every footer. substr(1) drops the line break that make_group puts
  // before its heading, because the footer supplies its own blank line.
  const std::string program_options =
      CLI::Formatter().make_group("Global options", false, ProgramOptions(program)).substr(1);
  for (const Command& entry : kCommands) {
    CLI::App* command = program.add_subcommand(entry.name, entry.summary);
    // The options keep references into `line`, so it must outlive the parse and stay where it is.
    if (entry.add_options != nullptr) entry.add_options(*command, line);
    // For "version" this gives "Example:", an indented "tessel version", a blank line and then the
    // global options.
    command->footer(std::string("Example:\n  ") + entry.example + "\n\n" + program_options);
  }
}

}  // namespace tessel::cli
