#include "module/app_registry.h"

#include <stdexcept>
#include <utility>

namespace tessel {

AppRegistry::AppRegistry(const HandlerTable& handlers) : handlers_(handlers) {}

bool AppRegistry::Register(std::string_view group, std::string_view app_key,
                           const AppEntry& entry) {
  return Register(group, app_key, ViewOfEntry(entry).get());
}

bool AppRegistry::Register(std::string_view group, std::string_view app_key,
                           const AppEntryView& entry) {
  port::ReentrantLockGuard hold(lock_);
  if (open_views_ != 0)
    throw std::logic_error("AppRegistry::Register: the registering thread has a view open");
  // A group or app key that this call created is taken out again if the
  // entry cannot be appended, so every app key keeps at least one entry.
  // The group and app key of the last registration are at hand: a file's
  // items usually name them again, and comparing is cheaper than a lookup.
  const bool same_group = has_last_ && last_group_->first == group;
  auto group_pos = same_group ? last_group_ : groups_.find(group);
  bool group_added = group_pos == groups_.end();
  if (group_added) group_pos = groups_.emplace(std::string(group), StoredAppKeys()).first;
  StoredAppKeys::iterator key_pos;
  try {
    StoredAppKeys& keys = group_pos->second;
    key_pos = same_group && last_key_->first == app_key ? last_key_ : keys.find(app_key);
    bool key_added = key_pos == keys.end();
    if (key_added) key_pos = keys.emplace(std::string(app_key), StoredEntries()).first;
    try {
      // Room in the list, then the store (which leaves itself as it was
      // when it fails): appending the record cannot fail. Then room in the
      // index by the ids the store gave the names; when that fails the
      // record and the store go back to where they were. Indexing the
      // entry then cannot fail.
      StoredEntries& entries = key_pos->second;
      if (entries.size() == entries.capacity())
        entries.reserve(entries.empty() ? 1 : 2 * entries.size());
      const EntryStore::Mark mark = store_.Position();
      entries.push_back(store_.Store(entry));
      try {
        index_.Reserve(entries.back().MetaIds(), store_.Names().size());
      } catch (...) {
        entries.pop_back();
        store_.RollBack(mark);
        throw;
      }
    } catch (...) {
      if (key_added) keys.erase(key_pos);
      throw;
    }
  } catch (...) {
    if (group_added) groups_.erase(group_pos);
    throw;
  }
  // Nodes this call found or made stay for the registry's life.
  last_group_ = group_pos;
  last_key_ = key_pos;
  has_last_ = true;
  const StoredEntries& entries = key_pos->second;
  index_.Add({&group_pos->first, &*key_pos, static_cast<uint32_t>(entries.size() - 1)},
             entries.back().MetaIds());
  return true;
}

// The lock is taken here and given back in the destructor, a span the
// analysis cannot follow.
AppRegistry::BulkRegistration::BulkRegistration(AppRegistry& registry)
    TESSEL_NO_THREAD_SAFETY_ANALYSIS : registry_(registry) {
  registry_.lock_.lock();
  if (registry_.bulk_depth_++ == 0) registry_.index_.BeginBulk();
}

AppRegistry::BulkRegistration::~BulkRegistration() TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  if (--registry_.bulk_depth_ == 0) registry_.index_.EndBulk();
  registry_.lock_.unlock();
}

std::size_t AppRegistry::IndexHeapBytes() const {
  port::ReentrantLockGuard hold(lock_);
  return index_.HeapBytes();
}

std::size_t AppRegistry::StoreHeapBytes() const {
  port::ReentrantLockGuard hold(lock_);
  return store_.HeapBytes();
}

EntryStore::Mark AppRegistry::StorePosition() const {
  port::ReentrantLockGuard hold(lock_);
  return store_.Position();
}

AppRegistry::Groups AppRegistry::Snapshot() const {
  port::ReentrantLockGuard hold(lock_);
  Groups groups;
  for (const auto& [group, keys] : groups_) {
    AppKeys& copies = groups[group];
    for (const auto& [key, entries] : keys) {
      EntryList& list = copies[key];
      list.reserve(entries.size());
      for (const StoredEntry& entry : entries) list.push_back(store_.Load(entry));
    }
  }
  return groups;
}

const AppRegistry::StoredEntries* AppRegistry::FindEntries(std::string_view group,
                                                           std::string_view app_key) const {
  port::ReentrantLockGuard hold(lock_);
  const StoredAppKeys* keys = FindGroup(group);
  if (keys == nullptr) return nullptr;
  auto it = keys->find(app_key);
  return it == keys->end() ? nullptr : &it->second;
}

const AppRegistry::StoredAppKeys* AppRegistry::FindGroup(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? nullptr : &it->second;
}

}  // namespace tessel
