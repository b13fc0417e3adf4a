/*
 * Gathers the names that matching entries list into one sequence, turning each stored id back into
 * text through the registry.
 */
#include "lookup/meta_list_query.h"

#include <span>
#include <string>
#include <utility>

#include "lookup/meta_names.h"
#include "lookup/split_type_name.h"

namespace tessel::internal {

namespace {

void AppendNames(DataValue& list, std::span<const uint32_t> ids, const RegistryView& registry) {
  for (uint32_t id : ids) list.at(static_cast<uint32_t>(list.size())) = registry.NameText(id);
}

}  // namespace

bool QueryMetaList(const RegistryView& registry, std::string_view group, std::string_view app_key,
                   uint32_t flags, DataValue* result) {
  if (result == nullptr) return false;
  std::string group_name;
  std::string key_filter;
  // A dot in `group` wins even with nothing behind it: "a." gives an empty filter, and `app_key`
  // is not read.
  if (!SplitTypeName(group, group_name, key_filter)) key_filter.assign(app_key);

  // Built aside, so *result keeps its old value until the walk is done.
  DataValue list;
  registry.ForEachAppKey(group_name, key_filter, [&](const AppKeyEntries& entries) {
    for (const RegistryView::Entry& entry : entries.entries) {
      if (flags & kMetaListNames) AppendNames(list, entry.MetaIds(), registry);
      if (flags & kExMetaListNames) AppendNames(list, entry.ExMetaIds(), registry);
    }
  });
  *result = std::move(list);
  return true;
}

}  // namespace tessel::internal
