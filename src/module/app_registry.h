// The module's one store of apps: entries filed under a group name and an app
// key, in registration order. The searches read it through a RegistryView.

#ifndef TESSEL_SRC_MODULE_APP_REGISTRY_H_
#define TESSEL_SRC_MODULE_APP_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "module/app_entry.h"
#include "module/app_entry_view.h"
#include "module/entry_store.h"
#include "module/handler_table.h"
#include "module/meta_index.h"
#include "module/stored_entry.h"
#include "port/reentrant_lock.h"
#include "port/thread_annotations.h"
#include "tessel/data_value.h"

namespace tessel {

// Group names and app keys are ordered byte-wise as unsigned bytes, a proper
// prefix first, compared exactly. The registry only grows.
//
// Every operation holds the registry lock for its whole run, and a
// RegistryView holds it for its whole life. The lock is re-entrant: a thread
// holding it may take it again, but registering while that thread has a
// view open is refused (it would move what the view has handed out).
//
// Entries are kept compact (StoredEntry): each meta name once, as a number,
// and the texts in an append-only pool; Snapshot gives them back as plain
// AppEntry values.
class AppRegistry {
 public:
  // What Snapshot gives.
  using EntryList = std::vector<AppEntry>;
  using AppKeys = std::map<std::string, EntryList, std::less<>>;
  using Groups = std::map<std::string, AppKeys, std::less<>>;
  // What the registry keeps.
  using StoredEntries = std::vector<StoredEntry>;
  using StoredAppKeys = std::map<std::string, StoredEntries, std::less<>>;
  using StoredGroups = std::map<std::string, StoredAppKeys, std::less<>>;

  // `handlers` names the identifiers that search results report for the
  // entries' handlers; it must outlive the registry.
  explicit AppRegistry(const HandlerTable& handlers);
  AppRegistry(const AppRegistry&) = delete;
  AppRegistry& operator=(const AppRegistry&) = delete;

  // Appends a copy of `entry` behind the entries under `group` and `app_key`,
  // creating them on first use. Always true. When memory runs out, the
  // registry is as it was before the call. Throws std::logic_error, changing
  // nothing, when the calling thread has a RegistryView of it open. The
  // view's texts are copied: they need to live only for the call.
  bool Register(std::string_view group, std::string_view app_key, const AppEntryView& entry);
  bool Register(std::string_view group, std::string_view app_key, const AppEntry& entry);

  // Registrations in bulk, as the configuration loader makes them: for its
  // life the scope holds the registry lock, and the index orders what the
  // registrations add once, when the scope ends, instead of at each one.
  // REQUIRES: no view of the registry is opened while it lives.
  class BulkRegistration {
   public:
    explicit BulkRegistration(AppRegistry& registry);
    ~BulkRegistration();
    BulkRegistration(const BulkRegistration&) = delete;
    BulkRegistration& operator=(const BulkRegistration&) = delete;

   private:
    AppRegistry& registry_;
  };

  // A copy of everything registered, for inspection.
  Groups Snapshot() const;

  // The entries under `group` and `app_key`, or null. The list stays where
  // it is for as long as the registry lives (registrations append to it).
  const StoredEntries* FindEntries(std::string_view group, std::string_view app_key) const;

  // Bytes that the meta name index holds on the heap.
  std::size_t IndexHeapBytes() const;
  // Bytes that the entries' names and texts take on the heap.
  std::size_t StoreHeapBytes() const;
  // Where the store of names and texts stands: a registration that runs
  // out of memory leaves it where it was.
  EntryStore::Mark StorePosition() const;

 private:
  friend class RegistryView;

  const StoredAppKeys* FindGroup(std::string_view group) const TESSEL_REQUIRES(lock_);

  const HandlerTable& handlers_;
  mutable port::ReentrantLock lock_;
  StoredGroups groups_ TESSEL_GUARDED_BY(lock_);
  // The names and texts that groups_' entries view.
  EntryStore store_ TESSEL_GUARDED_BY(lock_);
  // For each meta name, the app keys whose entries list it: the searches by
  // name visit only those, in the order a walk of groups_ would.
  MetaIndex index_ TESSEL_GUARDED_BY(lock_);
  // RegistryViews alive; only their thread can be here while they are.
  mutable uint32_t open_views_ TESSEL_GUARDED_BY(lock_) = 0;
  // Where the last registration went (map nodes never move, and the
  // registry only grows), so that the next one under the same group and
  // app key skips both lookups. Only read when has_last_.
  StoredGroups::iterator last_group_ TESSEL_GUARDED_BY(lock_);
  StoredAppKeys::iterator last_key_ TESSEL_GUARDED_BY(lock_);
  bool has_last_ TESSEL_GUARDED_BY(lock_) = false;
  // BulkRegistrations alive, nested or not.
  uint32_t bulk_depth_ TESSEL_GUARDED_BY(lock_) = 0;
};

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_APP_REGISTRY_H_
