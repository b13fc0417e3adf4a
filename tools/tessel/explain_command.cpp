#include "explain_command.h"

#include "tessel/json.h"

namespace tessel::cli {

std::pair<CLI::App*, CLI::App*> AddExplainCommands(CLI::App& app, ExplainOptions& options) {
  CLI::App* context = app.add_subcommand(
      "explain", "Why xnAppSearch(QUERY) returns what it returns: every app key and item it meets");
  context->add_option("QUERY", options.query, "The query, JSON or @FILE")
      ->required()
      ->type_name("");
  context->add_flag("--json", options.json, "One JSON document instead of text");

  CLI::App* action =
      app.add_subcommand("explain-action", "The same for xnAppSearchByAction(APP_KEY, QUERY)");
  action
      ->add_option_function<std::string>(
          "--app-key", [&options](const std::string& key) { options.appKey = key; },
          "Only apps under this app key (default: every one)")
      ->type_name("K");
  action->add_option("QUERY", options.query, "The query, JSON or @FILE")->required()->type_name("");
  action->add_flag("--json", options.json, "One JSON document instead of text");
  action->parse_complete_callback([&options] { options.search = ExplainedSearch::byAction; });
  return {context, action};
}

std::string RunExplainCommand(const ExplainOptions& options, const ExplainSetup& setup,
                              DataValue query) {
  ExplainRequest request;
  request.search = options.search;
  request.query = std::move(query);
  request.appKey = options.appKey;
  DataValue explanation = ExplainSearch(setup, request);
  if (options.json) return toJson(explanation) + "\n";
  return ExplanationText(explanation);
}

}  // namespace tessel::cli
