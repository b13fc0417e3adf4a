// The meta list query, an operation of the registry.

#include <string>
#include <utility>

#include "lookup/split_type_name.h"
#include "module/app_registry.h"

namespace tessel {

namespace {

void AppendNames(DataValue& list, const std::vector<std::string>& names) {
  for (const std::string& name : names) list.at(static_cast<uint32_t>(list.size())) = name;
}

}  // namespace

bool AppRegistry::QueryMetaList(std::string_view group, std::string_view appKey, uint32_t flags,
                                DataValue* result) {
  port::ReentrantLockGuard hold(lock_);
  if (result == nullptr) return false;
  std::string group_name;
  std::string key_filter;
  if (!SplitTypeName(group, group_name, key_filter)) key_filter.assign(appKey);

  DataValue list;
  if (const AppKeys* keys = FindGroup(group_name)) {
    for (const auto& [key, entries] : *keys) {
      if (!key_filter.empty() && key != key_filter) continue;
      for (const AppEntry& entry : entries) {
        if (flags & kMetaListNames) AppendNames(list, entry.MetaList);
        if (flags & kExMetaListNames) AppendNames(list, entry.ExMetaList);
      }
    }
  }
  *result = std::move(list);
  return true;
}

}  // namespace tessel
