// tessel: drives the Tessel module from the shell. See README.md beside this
// file for the commands, their output and the exit codes. The commands are
// command_table.h's; here the command line is parsed, its errors are told
// in tessel's own words, and the command parsed runs.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/argument_inputs.h"
#include "cli/exit_codes.h"
#include "cli/global_options.h"
#include "cli/quoted_text.h"
#include "command_table.h"
#include "did_you_mean/did_you_mean.h"
#include "host_system/host_system.h"
#include "host_system/utf8_path.h"
#include "tessel/version.h"

namespace tessel::cli {
namespace {

// Every name under which `command` (a command, or the program itself)
// takes an option: "--app-key", "-h", ...
std::vector<std::string> OptionNames(const CLI::App& command) {
  // The parser keeps option names without their dashes; they are put back here to match what was
  // typed. Positional arguments have no such names and add nothing.
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::string SuggestionAmong(std::string_view typed, const std::vector<std::string>& known) {
  std::vector<std::string_view> views(known.begin(), known.end());
  return DidYouMean(ClosestName(typed, views));
}

// The empty filter lists every command; without an argument get_subcommands would return just
// those met on this command line. Run hands this function to the commands too.
std::string UnknownCommand(const CLI::App& app, const std::string& typed) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return "unknown command " + Quoted(typed) + SuggestionAmong(typed, names) +
         " (see 'tessel help')";
}

// The commands other than `command` that take the option `name`.
std::string CommandsTaking(const CLI::App& app, const CLI::App* command, const std::string& name) {
  // With `command` null no command is left out; an empty result means that no other command takes
  // the option.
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
  // For a short option `name` is cut to two characters, so "-xfoo" gives "-x"; a long one without
  // '=' is kept whole.
  const std::string see_help = " (see 'tessel help" +
                               (command != nullptr ? " " + command->get_name() : std::string()) +
                               "')";
  // An option that the command does take is only in the wrong place, so the advice is to move it,
  // with no suggestion of another name.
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
  return message + SuggestionAmong(name, known) + see_help;
}

// The first command that the parser entered, or nullptr. It answers after a failed parse too,
// which is how DescribeParseError knows which command to name.
const CLI::App* ParsedCommand(const CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

// Arguments that nothing accepted: the program's own first, then each command's.
// DescribeParseError relies on this order when it compares an index with the number of the
// program's own.
std::vector<std::string> Leftovers(const CLI::App& app) {
  std::vector<std::string> left = app.remaining(false);
  for (const CLI::App* command : app.get_subcommands({})) {
    std::vector<std::string> own = command->remaining(false);
    left.insert(left.end(), own.begin(), own.end());
  }
  return left;
}

// A lone "-" is not an option, since it names standard input; "-x" and "--x" are.
bool IsOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// The argument parser's error, told in tessel's own words.
std::string DescribeParseError(const CLI::App& app, const CLI::ParseError& error) {
  // The leftovers are looked at before the kind of error, since a mistyped word can be the cause
  // of, say, a missing argument. Among them options are told first, even when a plain word stands
  // earlier.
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
  // The loop has returned for a leftover option, so only plain words remain. The first is taken
  // for a mistyped command: "tessel serch" reports "serch".
  if (command == nullptr) {
    if (!left.empty()) return UnknownCommand(app, left.front());
    return "no command given (see 'tessel help')";
  }
  if (!left.empty()) {
    return command->get_name() + ": unexpected argument " + Quoted(left.front()) + see_help;
  }
  // The missing argument is found by looking for the first required one without a value. If there
  // is none, the checks below decide.
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    for (const CLI::Option* option : command->get_options()) {
      if (option->get_required() && option->count() == 0) {
        const std::string name = option->get_name();
        const bool json = name == "QUERY" || name == "ITEM";
        return command->get_name() + ": " + name + " is missing" +
               (json ? ": give a " + std::string(kJsonArgument) : std::string()) + see_help;
      }
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // The parser's message starts with the option's name.
    const std::string what = error.what();
    // For "--name: ..." the text before the first colon is "--name". A message that starts with
    // something other than an option, such as a positional argument, gets the general answer
    // below.
    const std::string name = what.substr(0, what.find(':'));
    if (IsOption(name)) return name + " needs a value" + see_help;
  }
  return "cannot read the command line" + see_help;
}

// The exit codes (exit_codes.h), told once: in the program's help.
std::string ExitCodesHelp() {
  return "Exit codes: " + std::to_string(kExitOk) + " done; " + std::to_string(kExitCheckFailed) +
         " check found a malformed file or an error (--strict: or a warning);\n" +
         std::to_string(kExitNothingFound) +
         " search, search-action or open with -e found nothing; " + std::to_string(kExitDiffers) +
         " diff: the two differ;\n" + std::to_string(kExitBadInput) + " bad input or no module.\n";
}

int Run(int argc, const char* const* argv) {
  CommandLine line;
  CLI::App app(
      "Drives the Tessel module from the shell: loads it by its exported names, "
      "plays the messaging client's platform, and prints JSON.",
      "tessel");
  // Lets the program's options stand after the command's name as well. This and the next setting
  // come before AddCommands because a subcommand takes them over from its parent when it is
  // created.
  app.fallthrough();
  app.allow_windows_style_options(false);  // "/path" is a path, not an option
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", "tessel " TESSEL_VERSION_STRING,
                       "Print the version and exit");
  AddGlobalOptions(app, line.global);
  AddCommands(app, line);
  // Set last: a command made after it would repeat it.
  app.footer(
      "QUERY and ITEM are JSON texts; @FILE reads the text from FILE, - or @- standard input.\n"
      "Output is indented on a terminal and one line otherwise (--pretty, --compact);\n"
      "colour only on a terminal and never with NO_COLOR set.\n" +
      ExitCodesHelp() +
      "The module is found through --module, else $TESSEL_MODULE, else beside the program.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp is itself a ParseError, so it has to be caught first; app.exit prints the help.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // --version also ends parsing with an exception, one that carries the success code; app.exit
    // prints its text and returns that code.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << "tessel: " << DescribeParseError(app, e) << '\n';
    return kExitBadInput;
  }
  for (const Command& command : Commands()) {
    // get_subcommand throws for a name it does not know, so each entry of Commands() needs a
    // subcommand of that name in `app`.
    if (app.get_subcommand(command.name)->parsed()) {
      return command.run({app, line, UnknownCommand});
    }
  }
  return kExitBadInput;  // not reached: the parser requires one command
}

}  // namespace
}  // namespace tessel::cli

int main(int argc, char** argv) {
  tessel::cli::UseBinaryStandardStreams();
  try {
    std::vector<std::string> arguments = tessel::cli::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    // The pointers borrow from `arguments`, which must stay unchanged until Run returns.
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    int status = tessel::cli::Run(static_cast<int>(pointers.size()), pointers.data());
    // Buffered output may fail only when it is flushed, for example on a full disk. A failed write
    // replaces the command's status, so that cut output does not pass for success.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "tessel: cannot write the output\n";
      return tessel::cli::kExitBadInput;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // bad_alloc and filesystem_error derive from std::exception, so their handlers stand before
    // the general one. Each flushes standard output first, so that what was already written
    // precedes the message, and all end in kExitBadInput.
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
