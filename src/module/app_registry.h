// The module's one store of apps: entries filed under a group name and an app
// key, in registration order, and the searches over them.

#ifndef TESSEL_MODULE_APP_REGISTRY_H_
#define TESSEL_MODULE_APP_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/meta_names.h"
#include "module/app_entry.h"
#include "module/handler_table.h"
#include "module/meta_index.h"
#include "port/reentrant_lock.h"
#include "tessel/data_value.h"

namespace tessel {

// Group names and app keys are ordered byte-wise as unsigned bytes, a proper
// prefix first, compared exactly. The registry only grows.
//
// Every operation holds the registry lock for its whole run. The lock is
// re-entrant: SearchGroup runs inside SearchByContext with the lock held.
class AppRegistry {
 public:
  using EntryList = std::vector<AppEntry>;
  using AppKeys = std::map<std::string, EntryList, std::less<>>;
  using Groups = std::map<std::string, AppKeys, std::less<>>;

  // `handlers` names the identifiers that search results report for the
  // entries' handlers; it must outlive the registry.
  explicit AppRegistry(const HandlerTable& handlers);
  AppRegistry(const AppRegistry&) = delete;
  AppRegistry& operator=(const AppRegistry&) = delete;

  // Appends a copy of `entry` behind the entries under `group` and `appKey`,
  // creating them on first use. Always true. When memory runs out, the
  // registry is as it was before the call.
  bool Register(std::string_view group, std::string_view appKey, const AppEntry& entry);
  // The same, taking the entry over instead of copying it.
  bool Register(std::string_view group, std::string_view appKey, AppEntry&& entry);

  // ---- Searches: each appends result items to *result (never clearing it)
  // and returns true when it appended at least one. `result` must not be
  // null here; the exports check it.

  // The context search: the items of the query's "Context". Reads the query
  // only, so the caller's query stays exactly as it was.
  bool SearchByContext(const DataValue& query, DataValue* result);

  // The apps of one group (of one app key when `appKey` is not empty) that
  // take a meta name of `value`; each item's data is MakeResultData(value).
  bool SearchGroup(const DataValue& value, DataValue* result, std::string_view group,
                   std::string_view appKey);

  // The fallback: meta names of the whole query over every group and app key.
  bool SearchAll(const DataValue& query, DataValue* result);

  // Apps in every group (of one app key when `appKey` is not empty) whose
  // MetaList holds a member name of the query; each item's data is the query.
  bool SearchByAction(const DataValue& query, DataValue* result, std::string_view appKey);

  // Replaces *result with the MetaList (flag 1) and/or ExMetaList (flag 2)
  // names of the entries under `group` ("group.appKey" overrides `appKey`);
  // null when nothing was collected. False only for a null result.
  bool QueryMetaList(std::string_view group, std::string_view appKey, uint32_t flags,
                     DataValue* result);

  // A copy of everything registered, for inspection.
  Groups Snapshot() const;

  // The entries under `group` and `appKey`, or null. The list stays where
  // it is for as long as the registry lives (registrations append to it).
  const EntryList* FindEntries(std::string_view group, std::string_view appKey) const;

  // Bytes that the meta name index holds on the heap.
  std::size_t IndexHeapBytes() const;

 private:
  // REQUIRES: lock_ is held.
  const AppKeys* FindGroup(std::string_view group) const;

  // REQUIRES: lock_ is held. The app keys holding an entry that lists one of
  // `names`, each once, in ascending group and app key order.
  std::vector<AppKeySlot> AppKeysListingAny(const MetaNames& names);

  const HandlerTable& handlers_;
  Groups groups_;
  // For each meta name, the app keys whose entries list it: SearchAll and
  // SearchByAction visit only those, in the order a walk of groups_ would.
  mutable MetaIndex index_;
  mutable port::ReentrantLock lock_;
};

}  // namespace tessel

#endif  // TESSEL_MODULE_APP_REGISTRY_H_
