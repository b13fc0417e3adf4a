// `tessel explain QUERY` and `tessel explain-action [--app-key K] QUERY`:
// the search of xnAppSearch or xnAppSearchByAction, step by step, through
// the module's own matching code (explain_search.h). Human text, or one
// JSON document with --json.

#ifndef TESSEL_TOOLS_TESSEL_EXPLAIN_COMMAND_H_
#define TESSEL_TOOLS_TESSEL_EXPLAIN_COMMAND_H_

#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "explain_search.h"

namespace tessel::cli {

struct ExplainOptions {
  std::string query;  // JSON or @FILE, read by the caller
  std::optional<std::string> appKey;
  bool json = false;
  ExplainedSearch search = ExplainedSearch::context;
};

// Adds `explain` and `explain-action` to `app`; the pair is the two
// subcommands, for telling which one was parsed.
std::pair<CLI::App*, CLI::App*> AddExplainCommands(CLI::App& app, ExplainOptions& options);

// What the command prints on standard output (a line ending included).
std::string RunExplainCommand(const ExplainOptions& options, const ExplainSetup& setup,
                              DataValue query);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_EXPLAIN_COMMAND_H_
