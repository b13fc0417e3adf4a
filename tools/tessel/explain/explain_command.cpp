/*
 * Defines the command-line options of the two explain commands and runs the search they ask for.
 * The parser fills one ExplainOptions; RunExplainCommand combines it with a query that has already
 * been read into a request, lets ExplainSearch build the explanation document, and prints that as
 * JSON or as text.
 */
#include "explain/explain_command.h"

#include <utility>

#include "cli/config_note.h"
#include "tessel/json.h"

namespace tessel::cli {

void AddExplainOptions(CLI::App& command, ExplainOptions& options, ExplainedSearch search) {
  if (search == ExplainedSearch::kByAction) {
    command
        .add_option_function<std::string>(
            "--app-key", [&options](const std::string& key) { options.app_key = key; },
            "Only apps under this app key (default: every one)")
        ->type_name("K");
  }
  command
      .add_option("QUERY", options.query,
                  "The query: JSON text, @FILE for the text of FILE, - or @- for standard input")
      ->required()
      ->type_name("");
  command.add_flag("--json", options.json, "One JSON document instead of text");
  // Runs once `command` itself has been parsed, so two commands can share one ExplainOptions and
  // the parsed one decides the search. The callbacks hold `options` by reference, so it must
  // outlive the parsing.
  command.parse_complete_callback([&options, search] { options.search = search; });
}

void RunExplainCommand(const ExplainOptions& options, const ExplainSetup& setup, DataValue query,
                       const OutputStyle& style, std::ostream& out, std::ostream& err) {
  ExplainRequest request;
  request.search = options.search;
  request.query = std::move(query);
  request.app_key = options.app_key;
  DataValue explanation = ExplainSearch(setup, request);
  // A file that did not load leaves its apps out of every answer: that is
  // said before the answer, in the words of the other commands.
  if (!setup.no_config) NoteConfigLoad(setup.platform_dir, err);
  if (options.json) {
    PrintDocument(out, toJson(explanation, DocumentIndent(style)), style);
  } else {
    out << ExplanationText(explanation);
  }
}

}  // namespace tessel::cli
