/*
 * Both searches collect the query's names, stop early when there are none, and otherwise offer
 * every app key's entries to MatchEntries, group by group. They differ in the data handed on:
 * gathered from the query in one, the query itself in the other.
 */
#include "lookup/reference_walk.h"

#include "lookup/entry_matching.h"
#include "lookup/meta_names.h"
#include "lookup/result_data.h"

namespace tessel {

bool WalkSearchAll(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                   const DataValue& query, DataValue* result) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  DataValue data = MakeResultData(query);
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      // Only ever set, so a later list without a match cannot undo an earlier one.
      if (MatchEntries(names, entries, data, handlers, result)) appended = true;
    }
  }
  return appended;
}

bool WalkSearchByAction(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                        const DataValue& query, DataValue* result, std::string_view appKey) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  bool appended = false;
  for (const auto& [group, keys] : groups) {
    for (const auto& [key, entries] : keys) {
      // The walk goes on after a hit, since several groups may hold the same app key.
      if (!appKey.empty() && key != appKey) continue;
      if (MatchEntries(names, entries, query, handlers, result)) appended = true;
    }
  }
  return appended;
}

}  // namespace tessel
