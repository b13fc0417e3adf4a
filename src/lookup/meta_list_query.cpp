#include "lookup/meta_list_query.h"

#include <string>
#include <utility>
#include <vector>

#include "lookup/meta_names.h"
#include "lookup/split_type_name.h"

namespace tessel {

namespace {

void AppendNames(DataValue& list, const std::vector<std::string>& names) {
  for (const std::string& name : names) list.at(static_cast<uint32_t>(list.size())) = name;
}

}  // namespace

bool QueryMetaList(const RegistryView& registry, std::string_view group, std::string_view app_key,
                   uint32_t flags, DataValue* result) {
  if (result == nullptr) return false;
  std::string group_name;
  std::string key_filter;
  if (!SplitTypeName(group, group_name, key_filter)) key_filter.assign(app_key);

  DataValue list;
  registry.ForEachAppKey(group_name, key_filter, [&](const AppKeyEntries& entries) {
    for (const AppEntry& entry : entries.entries) {
      if (flags & kMetaListNames) AppendNames(list, entry.meta_list);
      if (flags & kExMetaListNames) AppendNames(list, entry.ex_meta_list);
    }
  });
  *result = std::move(list);
  return true;
}

}  // namespace tessel
