#include "lookup/search_by_action.h"

#include <optional>

#include "lookup/entry_matching.h"
#include "lookup/meta_name_ids.h"
#include "lookup/meta_names.h"

namespace tessel::internal {

bool SearchByAction(const RegistryView& registry, const DataValue& query, DataValue* result,
                    std::string_view app_key) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  if (app_key.empty()) {
    // Only the app keys that list one of the names can match; the index
    // names them in the order of a walk over every group and app key.
    return MatchListingAppKeys(registry, names, query, ItemData::kQuery, result);
  }
  bool appended = false;
  std::optional<MetaNameIds> ids;  // looked up once a group holds the app key
  registry.ForEachGroupHolding(app_key, [&](const AppKeyEntries& entries) {
    if (!ids) ids.emplace(registry, names);
    if (MatchEntries(*ids, entries.entries, query, registry.Handlers(), result)) appended = true;
  });
  return appended;
}

}  // namespace tessel::internal
