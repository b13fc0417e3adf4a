#include "cli/input_warnings.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "data/json_writer.h"
#include "did_you_mean/did_you_mean.h"

namespace tessel::cli {

namespace {

constexpr std::string_view kSentAsItIs = " is not read by the module (sent as it is)";

std::string Name(std::string_view name) {
  std::string quoted;
  internal::AppendJsonString(quoted, name);
  return quoted;
}

void WarnUnknownMembers(const DataValue& object, std::string_view where,
                        std::initializer_list<std::string_view> known,
                        std::vector<std::string>& warnings) {
  for (auto it = object.membersBegin(); it != object.membersEnd(); ++it) {
    if (std::find(known.begin(), known.end(), it->first) != known.end()) continue;
    warnings.push_back(std::string(where) + ": member " + Name(it->first) +
                       std::string(kSentAsItIs) + DidYouMean(ClosestName(it->first, known)));
  }
}

}  // namespace

std::vector<std::string> ItemWarnings(const DataValue& item) {
  std::vector<std::string> warnings;
  if (item.isArray()) {
    WarnUnknownMembers(item, "ITEM",
                       {"AppID", "AppName", "AppView", "AppDes", "AppType", "AppHanler", "Data"},
                       warnings);
  }
  return warnings;
}

std::vector<std::string> QueryWarnings(const DataValue& query) {
  std::vector<std::string> warnings;
  if (!query.isArray()) return warnings;
  for (auto it = query.membersBegin(); it != query.membersEnd(); ++it) {
    if (it->first != "Context" && ClosestName(it->first, {"Context"})) {
      warnings.push_back("QUERY: member " + Name(it->first) + " is search data, not a context" +
                         DidYouMean("Context"));
    }
  }
  const DataValue* context = query.find("Context");
  if (context == nullptr || !context->isArray()) return warnings;
  WarnUnknownMembers(*context, "QUERY: \"Context\"", {"Type", "Value"}, warnings);
  for (int32_t i = 0; i < context->size(); ++i) {
    const DataValue* element = context->element(static_cast<uint32_t>(i));
    if (element->isArray()) {
      WarnUnknownMembers(*element, "QUERY: \"Context\" element " + std::to_string(i + 1),
                         {"Type", "Value"}, warnings);
    }
  }
  return warnings;
}

std::vector<std::string> StringsWarnings(const nimbo::control::StringTables& tables) {
  constexpr std::string_view kTable = "platform";
  constexpr std::string_view kTemplate = "NavigateUrlPt2Nimbo";
  std::vector<std::string> warnings;
  for (const auto& [table, texts] : tables) {
    if (table != kTable && ClosestName(table, {kTable})) {
      warnings.push_back("strings: table " + Name(table) + " is not read by the module" +
                         DidYouMean(kTable));
    }
    if (table != kTable) continue;
    for (const auto& [id, text] : texts) {
      if (id != kTemplate && ClosestName(id, {kTemplate})) {
        warnings.push_back("strings: table \"platform\": " + Name(id) +
                           " is not read by the module" + DidYouMean(kTemplate));
      }
    }
  }
  return warnings;
}

void PrintWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) err << "tessel: warning: " << warning << '\n';
}

}  // namespace tessel::cli
