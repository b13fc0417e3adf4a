// The module's one store of apps: entries filed under a group name and an app
// key, in registration order. The searches read it through a RegistryView.

#ifndef TESSEL_SRC_MODULE_APP_REGISTRY_H_
#define TESSEL_SRC_MODULE_APP_REGISTRY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/entry/app_entry.h"
#include "module/entry/app_entry_view.h"
#include "module/handler_table.h"
#include "port/reentrant_lock.h"
#include "port/thread_annotations.h"
#include "tessel/data_value.h"

namespace tessel::internal {

class StoredEntry;
struct RegistryStorage;

// Group names and app keys are ordered byte-wise as unsigned bytes, a proper
// prefix first, compared exactly. The registry only grows.
//
// Every operation holds the registry lock for its whole run, and a
// RegistryView holds it for its whole life. The lock is re-entrant: a thread
// holding it may take it again, but registering while that thread has a
// view open is refused (it would move what the view has handed out).
//
// Entries are kept compact, behind this header: each meta name once, as a
// number, and the texts in an append-only pool; Snapshot gives them back as
// plain AppEntry values.
class AppRegistry {
 public:
  // What Snapshot gives.
  using EntryList = std::vector<AppEntry>;
  using AppKeys = std::map<std::string, EntryList, std::less<>>;
  using Groups = std::map<std::string, AppKeys, std::less<>>;

  // `handlers` names the identifiers that search results report for the
  // entries' handlers; it must outlive the registry.
  explicit AppRegistry(const HandlerTable& handlers);
  ~AppRegistry();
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

    // The next `count` registrations go under one group and app key: its
    // list grows once, to hold them, instead of doubling on the way.
    void ExpectEntries(std::size_t count);

   private:
    AppRegistry& registry_;
  };

  // A copy of everything registered, for inspection.
  Groups Snapshot() const;

  // The first of the entries under `group` and `app_key`, or null: where
  // their list is, which stays put for as long as the registry lives
  // (registrations append to it). A search's visits show the same address.
  const StoredEntry* FirstEntry(std::string_view group, std::string_view app_key) const;

  // Bytes that the meta name index holds on the heap.
  std::size_t IndexHeapBytes() const;
  // Bytes that the entries' names and texts take on the heap.
  std::size_t StoreHeapBytes() const;
  // Where the store of names and texts stands: a registration that runs
  // out of memory leaves it where it was.
  struct StoreMark {
    std::size_t pool_chunks = 0;
    std::size_t pool_used = 0;
    std::size_t pool_large = 0;
    std::size_t names = 0;

    friend bool operator==(const StoreMark&, const StoreMark&) = default;
  };
  StoreMark StorePosition() const;

 private:
  friend class RegistryView;

  const HandlerTable& handlers_;
  mutable port::ReentrantLock lock_;
  const std::unique_ptr<RegistryStorage> storage_ TESSEL_PT_GUARDED_BY(lock_);
  // RegistryViews alive; only their thread can be here while they are.
  mutable uint32_t open_views_ TESSEL_GUARDED_BY(lock_) = 0;
  // BulkRegistrations alive, nested or not.
  uint32_t bulk_depth_ TESSEL_GUARDED_BY(lock_) = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_APP_REGISTRY_H_
