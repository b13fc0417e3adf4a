#include "cli/module_command_line.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/argument_inputs.h"
#include "cli/exit_codes.h"
#include "cli/input_warnings.h"
#include "cli/module_commands.h"
#include "cli/output_style.h"
#include "cli/program_paths.h"
#include "cli/quoted_text.h"

namespace tessel::cli {

namespace {

void AddJsonArgument(CLI::App& command, const char* name, const char* what, std::string& text) {
  command.add_option(name, text, std::string(what) + kJsonArgument)->required()->type_name("");
}

// An option whose absence the command tells apart from any text.
void AddOptionalText(CLI::App& command, const char* name, std::optional<std::string>& text,
                     const char* description, const char* value_name) {
  command
      .add_option_function<std::string>(
          name, [&text](const std::string& value) { text = value; }, description)
      ->type_name(value_name);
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

// Every input is read and checked before anything is set up; then the
// module does the work of `args` and its document is printed.
int RunOnModule(const GlobalOptions& global, const ModuleOptions& options, CommandArgs args,
                const OutputStyle& style) {
  HostSetup setup;
  RequireOneStandardInput({{"QUERY or ITEM", options.query},
                           {"--register", global.register_file},
                           {"--proxy", global.proxy_file},
                           {"--strings", global.strings_file}});
  std::vector<std::string> warnings;
  if (args.command == ModuleCommand::kSearch || args.command == ModuleCommand::kSearchAction) {
    args.value = ReadJsonArgument(options.query, "QUERY");
    if (args.command == ModuleCommand::kSearch) warnings = QueryWarnings(args.value);
  } else if (args.command == ModuleCommand::kRequest) {
    args.value = ReadJsonArgument(options.query, "ITEM");
    warnings = ItemWarnings(args.value);
  }
  if (!global.register_file.empty()) {
    setup.registrations = ReadInputFile(global.register_file, ReadRegistrations);
  }
  if (!global.proxy_file.empty()) setup.proxy = ReadInputFile(global.proxy_file, ReadProxy);
  if (!global.strings_file.empty()) {
    setup.strings = ReadInputFile(global.strings_file, ReadStringTables);
    std::vector<std::string> more = StringsWarnings(*setup.strings);
    warnings.insert(warnings.end(), more.begin(), more.end());
  }
  setup.module_path = ModulePath(global.module_file);
  setup.platform_dir = PlatformDir(global);
  setup.data_dir = DataDir(global);
  setup.no_config = global.no_config;
  PrintWarnings(std::cerr, warnings);
  args.indent = DocumentIndent(style);
  const ModuleAnswer answer = RunModuleCommand(setup, args);
  PrintDocument(std::cout, answer.document, style);
  return options.exit_status && !answer.found ? kExitNothingFound : kExitOk;
}

// -e, as jq's: a search that finds nothing is a status for scripts.
void AddExitStatusFlag(CLI::App& command, ModuleOptions& options) {
  command.add_flag("-e,--exit-status", options.exit_status, "Exit 1 when nothing is found");
}

CommandArgs ArgsOf(ModuleCommand command) {
  CommandArgs args;
  args.command = command;
  return args;
}

}  // namespace

void AddSearchOptions(CLI::App& command, ModuleOptions& options) {
  AddJsonArgument(command, "QUERY", "The query: ", options.query);
  AddExitStatusFlag(command, options);
}

void AddSearchActionOptions(CLI::App& command, ModuleOptions& options) {
  AddOptionalText(command, "--app-key", options.app_key,
                  "Only apps under this app key (default: every one)", "K");
  AddJsonArgument(command, "QUERY", "The query: ", options.query);
  AddExitStatusFlag(command, options);
}

void AddMetaOptions(CLI::App& command, ModuleOptions& options) {
  AddOptionalText(command, "--group", options.group,
                  "Group, or GROUP.APP_KEY (default: a null pointer)", "G");
  AddOptionalText(command, "--app-key", options.app_key, "App key (default: a null pointer)", "K");
  command.add_option("--flags", options.flags, "1: MetaList, 2: ExMetaList, 3: both (default: 1)")
      ->type_name("N");
}

void AddRequestOptions(CLI::App& command, ModuleOptions& options) {
  AddJsonArgument(command, "ITEM", "The request: ", options.query);
  command.add_option("--cookie", options.cookie, "The cookie handed to the app (default: 0)")
      ->type_name("N");
}

void AddOpenOptions(CLI::App& command, ModuleOptions& options) {
  command.add_option("URL", options.url, "The address")->required()->type_name("");
  AddExitStatusFlag(command, options);
}

// Each run chooses the output style first: --pretty with --compact is the
// first error a run reports.
int RunSearch(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  return RunOnModule(global, options, ArgsOf(ModuleCommand::kSearch), style);
}

int RunSearchAction(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  CommandArgs args = ArgsOf(ModuleCommand::kSearchAction);
  args.app_key = options.app_key;
  return RunOnModule(global, options, std::move(args), style);
}

int RunMeta(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  CommandArgs args = ArgsOf(ModuleCommand::kMeta);
  args.group = options.group;
  args.app_key = options.app_key;
  args.flags = MetaFlags(options.flags);
  return RunOnModule(global, options, std::move(args), style);
}

int RunRequest(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  CommandArgs args = ArgsOf(ModuleCommand::kRequest);
  args.cookie = Cookie(options.cookie);
  return RunOnModule(global, options, std::move(args), style);
}

int RunOpen(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  CommandArgs args = ArgsOf(ModuleCommand::kOpen);
  args.url = options.url;
  return RunOnModule(global, options, std::move(args), style);
}

int RunRenderConfig(const GlobalOptions& global, const ModuleOptions& options) {
  const OutputStyle style = ChosenStyle(global);
  return RunOnModule(global, options, ArgsOf(ModuleCommand::kRenderConfig), style);
}

}  // namespace tessel::cli
