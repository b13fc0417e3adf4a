#include "module/app_registry.h"

#include <stdexcept>
#include <utility>

namespace tessel {

AppRegistry::AppRegistry(const HandlerTable& handlers) : handlers_(handlers) {}

bool AppRegistry::Register(std::string_view group, std::string_view app_key,
                           const AppEntry& entry) {
  // The copy is made before anything is inserted.
  return Register(group, app_key, AppEntry(entry));
}

bool AppRegistry::Register(std::string_view group, std::string_view app_key, AppEntry&& entry) {
  port::ReentrantLockGuard hold(lock_);
  if (open_views_ != 0)
    throw std::logic_error("AppRegistry::Register: the registering thread has a view open");
  // Room in the index first: once the entry is in, indexing it cannot fail.
  index_.Reserve(entry);
  // A group or app key that this call created is taken out again if the
  // entry cannot be appended, so every app key keeps at least one entry.
  auto group_pos = groups_.find(group);
  bool group_added = group_pos == groups_.end();
  if (group_added) group_pos = groups_.emplace(std::string(group), AppKeys()).first;
  AppKeys::iterator key_pos;
  try {
    AppKeys& keys = group_pos->second;
    key_pos = keys.find(app_key);
    bool key_added = key_pos == keys.end();
    if (key_added) key_pos = keys.emplace(std::string(app_key), EntryList()).first;
    try {
      key_pos->second.push_back(std::move(entry));
    } catch (...) {
      if (key_added) keys.erase(key_pos);
      throw;
    }
  } catch (...) {
    if (group_added) groups_.erase(group_pos);
    throw;
  }
  index_.Add({&group_pos->first, &*key_pos, static_cast<uint32_t>(key_pos->second.size() - 1)},
             key_pos->second.back());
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

AppRegistry::Groups AppRegistry::Snapshot() const {
  port::ReentrantLockGuard hold(lock_);
  return groups_;
}

const AppRegistry::EntryList* AppRegistry::FindEntries(std::string_view group,
                                                       std::string_view app_key) const {
  port::ReentrantLockGuard hold(lock_);
  const AppKeys* keys = FindGroup(group);
  if (keys == nullptr) return nullptr;
  auto it = keys->find(app_key);
  return it == keys->end() ? nullptr : &it->second;
}

const AppRegistry::AppKeys* AppRegistry::FindGroup(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? nullptr : &it->second;
}

}  // namespace tessel
