// `tessel explain`: why a search returns what it returns. The registry is
// filled as the module fills its own (the built-in browser app, the
// configuration file, the --register entries, in that order), and the search
// runs through the module's own search and entry-matching code, linked into
// tessel for this command alone, which reports every step it takes.

#ifndef TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_SEARCH_H_
#define TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_SEARCH_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/host_inputs.h"
#include "tessel/data_value.h"

namespace tessel::cli {

struct ExplainSetup {
  std::filesystem::path platform_dir;
  bool no_config = false;
  std::vector<Registration> registrations;
};

enum class ExplainedSearch {
  kContext,   // xnAppSearch: the context search, then the fallback
  kByAction,  // xnAppSearchByAction
};

struct ExplainRequest {
  ExplainedSearch search = ExplainedSearch::kContext;
  DataValue query;
  std::optional<std::string> app_key;  // kByAction only; none: every app key
};

// The explanation:
//   {"search": "context" | "action", "found": BOOL,
//    "context": [{"type", "group", "appKey", "names", "groupFound",
//                 "appKeyFound" (with an app key)}, ...] (context search only),
//    "visits": [{"search": "context" | "fallback" | "action", "group", "appKey",
//                "names": [...], "items": [ITEM, ...]}, ...],
//    "result": VALUE}
// ITEM: {"position", "id", "name", "metaList", "returned": BOOL,
//        "takenBy": NAME (when returned), "compared": [{"name", "step"}],
//        "reason" (when not returned): "no common name" or
//          "another item took the name first",
//        "takenFirst": [{"name", "position"}] (for the second reason)}
// "step" is "taken", "already taken" or "not listed". "result" is what the
// export would append to a null result value.
DataValue ExplainSearch(const ExplainSetup& setup, const ExplainRequest& request);

// The same for people, one line per step.
std::string ExplanationText(const DataValue& explanation);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_EXPLAIN_EXPLAIN_SEARCH_H_
