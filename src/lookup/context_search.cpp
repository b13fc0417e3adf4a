#include "lookup/context_search.h"

#include <optional>
#include <string>

#include "lookup/entry_matching.h"
#include "lookup/meta_name_ids.h"
#include "lookup/meta_names.h"
#include "lookup/result_data.h"
#include "lookup/split_type_name.h"

namespace tessel::internal {

namespace {

const DataValue& NullValue() {
  static const DataValue kNull;
  return kNull;
}

// A member read without creating it: an absent member reads as null.
const DataValue& MemberOrNull(const DataValue& value, std::string_view key) {
  const DataValue* found = value.find(key);
  return found ? *found : NullValue();
}

}  // namespace

bool SearchGroup(const RegistryView& registry, const DataValue& value, DataValue* result,
                 std::string_view group, std::string_view app_key) {
  MetaNames names = CollectMetaNames(value);
  if (names.empty()) return false;
  DataValue data;
  std::optional<MetaNameIds> ids;
  bool appended = false;
  registry.ForEachAppKey(group, app_key, [&](const AppKeyEntries& entries) {
    // Made once, and only when the group exists.
    if (!ids) {
      data = MakeResultData(value);
      ids.emplace(registry, names);
    }
    if (MatchEntries(*ids, entries.entries, data, registry.Handlers(), result)) appended = true;
  });
  return appended;
}

bool SearchByContext(const RegistryView& registry, const DataValue& query, DataValue* result) {
  const DataValue& context = MemberOrNull(query, "Context");
  if (!context.isArray()) return false;

  auto search_item = [&](const DataValue& item) {
    std::string group;
    std::string app_key;
    SplitTypeName(MemberOrNull(item, "Type").asString(), group, app_key);
    return SearchGroup(registry, MemberOrNull(item, "Value"), result, group, app_key);
  };

  bool found = false;
  if (context.keyCount() > 0) found = search_item(context);
  for (const DataValue& element : context) {
    if (element.isArray() && search_item(element)) found = true;
  }
  return found;
}

bool SearchAll(const RegistryView& registry, const DataValue& query, DataValue* result) {
  MetaNames names = CollectMetaNames(query);
  if (names.empty()) return false;
  // Only the app keys that list one of the names can match; the index names
  // them in the order of a walk over every group and app key.
  return MatchListingAppKeys(registry, names, query, ItemData::kResultDataOfQuery, result);
}

}  // namespace tessel::internal
