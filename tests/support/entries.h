// Shorthands for building registry entries in the module's tests.

#ifndef TESSEL_TESTS_SUPPORT_ENTRIES_H_
#define TESSEL_TESTS_SUPPORT_ENTRIES_H_

#include <initializer_list>
#include <string>
#include <vector>

#include "module/app_registry.h"
#include "module/entry/app_entry.h"

namespace tessel::testing {

// An entry told apart by its id, listing `metas`.
inline internal::AppEntry Entry(int32_t id, std::initializer_list<const char*> metas,
                                std::initializer_list<const char*> ex_metas = {}) {
  internal::AppEntry entry;
  entry.id = id;
  entry.name = "app" + std::to_string(id);
  for (const char* m : metas) entry.meta_list.emplace_back(m);
  for (const char* m : ex_metas) entry.ex_meta_list.emplace_back(m);
  return entry;
}

// The ids of the items of a result list, in order.
inline std::vector<int32_t> Ids(const DataValue& list) {
  std::vector<int32_t> ids;
  for (const DataValue& item : list) {
    const DataValue* id = item.find("AppID");
    ids.push_back(id ? id->asInt() : -1);
  }
  return ids;
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_ENTRIES_H_
