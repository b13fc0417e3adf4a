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
  if (!appKey.empty()) {
    // One app key per group at most can be equal to the filter.
    for (const auto& [group, keys] : groups_) {
      auto it = keys.find(appKey);
      if (it != keys.end() && MatchEntries(names, it->second, query, handlers_, result))
        appended = true;
    }
    return appended;
  }
  // Only the app keys that list one of the names can match; the index names
  // them in the order of a walk over every group and app key.
  return MatchAppKeys(names, AppKeysListingAny(names), query, handlers_, result);
}

}  // namespace tessel
