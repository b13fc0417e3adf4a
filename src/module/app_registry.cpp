#include "module/app_registry.h"

#include <utility>

namespace tessel {

AppRegistry::AppRegistry(const HandlerTable& handlers) : handlers_(handlers) {}

bool AppRegistry::Register(std::string_view group, std::string_view appKey,
                           const AppEntry& entry) {
  port::ReentrantLockGuard hold(lock_);
  // The copy is made before anything is inserted; a group or app key that
  // this call created is taken out again if the entry cannot be appended, so
  // every app key keeps at least one entry.
  AppEntry copy = entry;
  auto [group_pos, group_added] = groups_.try_emplace(std::string(group));
  try {
    AppKeys& keys = group_pos->second;
    auto [key_pos, key_added] = keys.try_emplace(std::string(appKey));
    try {
      key_pos->second.push_back(std::move(copy));
    } catch (...) {
      if (key_added) keys.erase(key_pos);
      throw;
    }
  } catch (...) {
    if (group_added) groups_.erase(group_pos);
    throw;
  }
  return true;
}

AppRegistry::Groups AppRegistry::Snapshot() const {
  port::ReentrantLockGuard hold(lock_);
  return groups_;
}

const AppRegistry::AppKeys* AppRegistry::FindGroup(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? nullptr : &it->second;
}

}  // namespace tessel
