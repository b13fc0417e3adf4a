#include "module/app_registry.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "module/registry_storage.h"

namespace tessel::internal {

namespace {

using StoredEntries = RegistryStorage::StoredEntries;
using StoredAppKeys = RegistryStorage::StoredAppKeys;
using StoredGroups = RegistryStorage::StoredGroups;

// Where `app_key` is or belongs in `keys` (their lower bound), given the
// position `last` of an app key of theirs: `last` itself, or right after or
// right before it when the app key comes next in order or in reverse order,
// as a host that registers what it sorted gives them, each found with one
// or two comparisons; otherwise a lookup.
StoredAppKeys::iterator KeyAfter(StoredAppKeys& keys, StoredAppKeys::iterator last,
                                 std::string_view app_key) {
  const int order = std::string_view(last->first).compare(app_key);
  if (order == 0) return last;
  if (order < 0) {
    auto next = std::next(last);
    if (next == keys.end() || std::string_view(next->first).compare(app_key) >= 0) return next;
  } else if (last == keys.begin() ||
             std::string_view(std::prev(last)->first).compare(app_key) < 0) {
    return last;
  }
  return keys.lower_bound(app_key);
}

}  // namespace

AppRegistry::AppRegistry(const HandlerTable& handlers)
    : handlers_(handlers), storage_(std::make_unique<RegistryStorage>()) {}

AppRegistry::~AppRegistry() = default;

bool AppRegistry::Register(std::string_view group, std::string_view app_key,
                           const AppEntry& entry) {
  return Register(group, app_key, ViewOfEntry(entry).get());
}

bool AppRegistry::Register(std::string_view group, std::string_view app_key,
                           const AppEntryView& entry) {
  port::ReentrantLockGuard hold(lock_);
  if (open_views_ != 0)
    throw std::logic_error("AppRegistry::Register: the registering thread has a view open");
  RegistryStorage& storage = *storage_;
  StoredGroups& groups = storage.groups;
  EntryStore& store = storage.store;
  MetaIndex& index = storage.index;
  // A group or app key that this call created is taken out again if the
  // entry cannot be appended, so every app key keeps at least one entry.
  // The group and app key of the last registration are at hand: a file's
  // items usually name them again, and comparing is cheaper than a lookup.
  const bool same_group = storage.has_last && storage.last_group->first == group;
  auto group_pos = same_group ? storage.last_group : groups.lower_bound(group);
  bool group_added = group_pos == groups.end() || group_pos->first != group;
  if (group_added) group_pos = groups.emplace_hint(group_pos, std::string(group), StoredAppKeys());
  StoredAppKeys::iterator key_pos;
  bool key_added = false;
  try {
    StoredAppKeys& keys = group_pos->second;
    key_pos = same_group ? KeyAfter(keys, storage.last_key, app_key) : keys.lower_bound(app_key);
    key_added = key_pos == keys.end() || key_pos->first != app_key;
    if (key_added) key_pos = keys.emplace_hint(key_pos, std::string(app_key), AppKeyEntryList());
    try {
      // Room in the list, then the store (which leaves itself as it was
      // when it fails): appending the record cannot fail. Then room in the
      // index by the ids the store gave the names; when that fails the
      // record and the store go back to where they were. Indexing the
      // entry then cannot fail.
      StoredEntries& entries = key_pos->second.entries;
      if (entries.size() == entries.capacity()) {
        entries.reserve(storage.expected != 0 ? entries.size() + storage.expected
                        : entries.empty()     ? 1
                                              : 2 * entries.size());
      }
      const EntryStore::Mark mark = store.Position();
      entries.push_back(store.Store(entry));
      try {
        index.Reserve(entries.back().MetaIds(), store.Names().size());
      } catch (...) {
        entries.pop_back();
        store.RollBack(mark);
        throw;
      }
    } catch (...) {
      if (key_added) keys.erase(key_pos);
      throw;
    }
  } catch (...) {
    if (group_added) groups.erase(group_pos);
    throw;
  }
  // Nodes this call found or made stay for the registry's life.
  storage.last_group = group_pos;
  storage.last_key = key_pos;
  storage.has_last = true;
  if (storage.expected != 0) --storage.expected;
  if (key_added) {
    // Its predecessor in walk order: the key before it in its group, or the
    // last key of the group before (every group holds a key).
    uint32_t before = AppKeyOrder::kNone;
    if (key_pos != group_pos->second.begin()) {
      before = std::prev(key_pos)->second.order_id;
    } else if (group_pos != groups.begin()) {
      before = std::prev(group_pos)->second.rbegin()->second.order_id;
    }
    key_pos->second.order_id = index.AddAppKey(&group_pos->first, &*key_pos, before);
  }
  const StoredEntries& entries = key_pos->second.entries;
  index.Add({key_pos->second.order_id, static_cast<uint32_t>(entries.size() - 1)},
            entries.back().MetaIds());
  return true;
}

// The lock is taken here and given back in the destructor, a span the
// analysis cannot follow.
AppRegistry::BulkRegistration::BulkRegistration(AppRegistry& registry)
    TESSEL_NO_THREAD_SAFETY_ANALYSIS : registry_(registry) {
  registry_.lock_.lock();
  if (registry_.bulk_depth_++ == 0) registry_.storage_->index.BeginBulk();
}

AppRegistry::BulkRegistration::~BulkRegistration() TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  if (--registry_.bulk_depth_ == 0) {
    registry_.storage_->expected = 0;
    registry_.storage_->index.EndBulk();
  }
  registry_.lock_.unlock();
}

void AppRegistry::BulkRegistration::ExpectEntries(std::size_t count)
    TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  registry_.storage_->expected = count;
}

std::size_t AppRegistry::IndexHeapBytes() const {
  port::ReentrantLockGuard hold(lock_);
  return storage_->index.HeapBytes();
}

std::size_t AppRegistry::StoreHeapBytes() const {
  port::ReentrantLockGuard hold(lock_);
  return storage_->store.HeapBytes();
}

AppRegistry::StoreMark AppRegistry::StorePosition() const {
  port::ReentrantLockGuard hold(lock_);
  const EntryStore::Mark mark = storage_->store.Position();
  return {mark.pool.chunks, mark.pool.used, mark.pool.large, mark.names};
}

AppRegistry::Groups AppRegistry::Snapshot() const {
  port::ReentrantLockGuard hold(lock_);
  Groups groups;
  for (const auto& [group, keys] : storage_->groups) {
    AppKeys& copies = groups[group];
    for (const auto& [key, record] : keys) {
      EntryList& list = copies[key];
      list.reserve(record.entries.size());
      for (const StoredEntry& entry : record.entries) list.push_back(storage_->store.Load(entry));
    }
  }
  return groups;
}

const StoredEntry* AppRegistry::FirstEntry(std::string_view group, std::string_view app_key) const {
  port::ReentrantLockGuard hold(lock_);
  auto keys = storage_->groups.find(group);
  if (keys == storage_->groups.end()) return nullptr;
  auto it = keys->second.find(app_key);
  return it == keys->second.end() ? nullptr : it->second.entries.data();
}

}  // namespace tessel::internal
