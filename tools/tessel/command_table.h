// Every command of tessel, one entry each: its name, summary and example
// for the help, the options it takes and how it runs. main.cpp adds the
// table to the program's parser and runs the entry of the command parsed.

#ifndef TESSEL_TOOLS_TESSEL_COMMAND_TABLE_H_
#define TESSEL_TOOLS_TESSEL_COMMAND_TABLE_H_

#include <span>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/check_command.h"
#include "cli/global_options.h"
#include "cli/module_command_line.h"
#include "diff/diff_command.h"
#include "explain/explain_command.h"

namespace tessel::cli {

// What the command line gave: the global options and each command's own;
// only the command parsed has filled its part.
struct CommandLine {
  GlobalOptions global;
  ModuleOptions module;
  CheckOptions check;
  ExplainOptions explain;
  DiffOptions diff;
  std::string help_topic;
};

// What a command runs with.
struct Invocation {
  const CLI::App& program;  // the parsed program, for the help
  const CommandLine& line;
  // The error for a name that is no command, in the program's own words.
  std::string (*unknown_command)(const CLI::App& program, const std::string& typed);
};

struct Command {
  const char* name;
  const char* summary;
  const char* example;  // a real input, shown in the command's help
  // Adds the command's options to `command`, filling `line`; null: none.
  void (*add_options)(CLI::App& command, CommandLine& line);
  // Returns the exit status (exit_codes.h); bad input throws.
  int (*run)(const Invocation& call);
};

// Every command, in the order of the program's help.
std::span<const Command> Commands();

// Adds each command of Commands() to `program`, whose own options are added
// already: its options, and a help that ends with the example and the
// program's options.
void AddCommands(CLI::App& program, CommandLine& line);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_COMMAND_TABLE_H_
