// The context search and its fallback, operations of the registry.

#include <string>

#include "lookup/entry_matching.h"
#include "lookup/meta_names.h"
#include "lookup/result_data.h"
#include "lookup/split_type_name.h"
#include "module/app_registry.h"

namespace tessel {

namespace {

const DataValue& NullValue() {
  static const DataValue null;
  return null;
}

// A member read without creating it: an absent member reads as null.
const DataValue& MemberOrNull(const DataValue& value, std::string_view key) {
  const DataValue* found = value.find(key);
  return found ? *found : NullValue();
}

}  // namespace

bool AppRegistry::SearchGroup(const DataValue& value, DataValue* result, std::string_view group,
                              std::string_view appKey) {
  port::ReentrantLockGuard hold(lock_);
  MetaNames names = CollectMetaNames(value);
  if (names.empty()) return false;
  const AppKeys* keys = FindGroup(group);
  if (keys == nullptr) return false;
  DataValue data = MakeResultData(value);
  bool appended = false;
  for (const auto& [key, entries] : *keys) {
    if (!appKey.empty() && key != appKey) continue;
    if (MatchEntries(names, entries, data, handlers_, result)) appended = true;
  }
  return appended;
}

bool AppRegistry::SearchByContext(const DataValue& query, DataValue* result) {
  port::ReentrantLockGuard hold(lock_);
  const DataValue& context = MemberOrNull(query, "Context");
  if (!context.isArray()) return false;

  auto search_item = [&](const DataValue& item) {
    std::string group;
    std::string app_key;
    SplitTypeName(MemberOrNull(item, "Type").asString(), group, app_key);
    return SearchGroup(MemberOrNull(item, "Value"), result, group, app_key);
  };

  bool found = false;
  if (context.keyCount() > 0) found = search_item(context);
  for (const DataValue& element : context) {
    if (element.isArray() && search_item(element)) found = true;
  }
  return found;
}

bool AppRegistry::SearchAll(const DataValue& query, DataValue* result) {
  port::ReentrantLockGuard hold(lock_);
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  // Only the app keys that list one of the names can match; the index names
  // them in the order of a walk over every group and app key.
  std::vector<AppKeySlot> slots = AppKeysListingAny(names);
  if (slots.empty()) return false;
  return MatchAppKeys(names, slots, MakeResultData(query), handlers_, result);
}

}  // namespace tessel
