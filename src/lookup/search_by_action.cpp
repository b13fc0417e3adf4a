// The search by action, an operation of the registry.

#include "lookup/entry_matching.h"
#include "lookup/meta_names.h"
#include "module/app_registry.h"

namespace tessel {

bool AppRegistry::SearchByAction(const DataValue& query, DataValue* result,
                                 std::string_view appKey) {
  port::ReentrantLockGuard hold(lock_);
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  bool appended = false;
  for (const auto& [group, keys] : groups_) {
    if (!appKey.empty()) {
      // Only one app key can be equal to the filter.
      auto it = keys.find(appKey);
      if (it != keys.end() && MatchEntries(names, it->second, query, handlers_, result))
        appended = true;
      continue;
    }
    for (const auto& [key, entries] : keys) {
      if (MatchEntries(names, entries, query, handlers_, result)) appended = true;
    }
  }
  return appended;
}

}  // namespace tessel
