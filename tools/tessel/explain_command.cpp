/*
 * Adds one explain subcommand per call, each writing into the shared ExplainOptions, and later
 * runs the chosen search and prints its explanation. The parser keeps references to the options,
 * so they have to outlive the parse. RunExplainCommand gets the query as a finished value, copies
 * the remaining choices into a request and prints the result as JSON or text.
 */
#include "explain_command.h"

#include <utility>

#include "tessel/json.h"

namespace tessel::cli {

CLI::App* AddExplainCommand(CLI::App& app, ExplainOptions& options, ExplainedSearch search) {
  const bool by_action = search == ExplainedSearch::kByAction;
  CLI::App* command =
      by_action ? app.add_subcommand("explain-action",
                                     "Why search-action answers what it does: every app key and "
                                     "item xnAppSearchByAction meets")
                : app.add_subcommand("explain",
                                     "Why search answers what it does: every app key and item "
                                     "xnAppSearch meets");
  if (by_action) {
    // A callback instead of a bound variable: app_key stays empty unless the option is really
    // given.
    command
        ->add_option_function<std::string>(
            "--app-key", [&options](const std::string& key) { options.app_key = key; },
            "Only apps under this app key (default: every one)")
        ->type_name("K");
  }
  command
      ->add_option("QUERY", options.query,
                   "The query: JSON text, @FILE for the text of FILE, - or @- for standard input")
      ->required()
      ->type_name("");
  command->add_flag("--json", options.json, "One JSON document instead of text");
  // Runs only for the subcommand that was parsed. Setting options.search right here would leave
  // the value of whichever command was added last.
  command->parse_complete_callback([&options, search] { options.search = search; });
  return command;
}

void RunExplainCommand(const ExplainOptions& options, const ExplainSetup& setup, DataValue query,
                       const OutputStyle& style, std::ostream& out) {
  ExplainRequest request;
  request.search = options.search;
  request.query = std::move(query);
  request.app_key = options.app_key;
  DataValue explanation = ExplainSearch(setup, request);
  if (options.json) {
    PrintDocument(out, toJson(explanation, DocumentIndent(style)), style);
  } else {
    out << ExplanationText(explanation);
  }
}

}  // namespace tessel::cli
