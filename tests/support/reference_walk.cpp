#include "support/reference_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lookup/meta_names.h"
#include "lookup/result_data.h"
#include "lookup/result_item.h"

namespace tessel {

namespace {

// The entry matching in its plainest form, so that the searches' own
// matching is held to it: for each name in order, the first entry not yet
// taken that lists it.
bool PlainMatch(const MetaNames& names, const std::vector<AppEntry>& entries, const DataValue& data,
                const HandlerTable& handlers, DataValue* result) {
  std::vector<uint32_t> taken;
  bool appended = false;
  for (const std::string& name : names) {
    for (uint32_t pos = 0; pos < entries.size(); ++pos) {
      if (std::find(taken.begin(), taken.end(), pos) != taken.end()) continue;
      const AppEntry& entry = entries[pos];
      if (std::find(entry.meta_list.begin(), entry.meta_list.end(), name) ==
          entry.meta_list.end()) {
        continue;
      }
      AppendResultItem(result, MakeResultItem(entry, data, handlers.IdentifierOf(entry.handler)));
      taken.push_back(pos);
      appended = true;
      break;
    }
  }
  return appended;
}

}  // namespace

bool WalkSearchAll(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                   const DataValue& query, DataValue* result) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  DataValue data = MakeResultData(query);
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      if (PlainMatch(names, entries, data, handlers, result)) appended = true;
    }
  }
  return appended;
}

bool WalkSearchByAction(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                        const DataValue& query, DataValue* result, std::string_view app_key) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      if (!app_key.empty() && key != app_key) continue;
      if (PlainMatch(names, entries, query, handlers, result)) appended = true;
    }
  }
  return appended;
}

}  // namespace tessel
