// `tessel explain QUERY` and `tessel explain-action [--app-key K] QUERY`:
// the search of xnAppSearch or xnAppSearchByAction, step by step, through
// the module's own matching code (explain_search.h). Human text, or one
// JSON document with --json.

#ifndef TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_COMMAND_H_
#define TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_COMMAND_H_

#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/output_style.h"
#include "explain/explain_search.h"

namespace tessel::cli {

struct ExplainOptions {
  std::string query;  // JSON, @FILE or -, read by the caller
  std::optional<std::string> app_key;
  bool json = false;
  ExplainedSearch search = ExplainedSearch::kContext;  // set by the command parsed
};

// Adds the options of `explain` (for the context search) or `explain-action`
// (for the search by action) to `command`, filling `options` when it is
// parsed.
void AddExplainOptions(CLI::App& command, ExplainOptions& options, ExplainedSearch search);

// Explains the search of `query` over the registry of `setup` and prints
// the explanation: text, or the JSON document in `style`. First, on `err`,
// the note of a configuration file that did not load.
void RunExplainCommand(const ExplainOptions& options, const ExplainSetup& setup, DataValue query,
                       const OutputStyle& style, std::ostream& out, std::ostream& err);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_COMMAND_H_
