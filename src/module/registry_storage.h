// What an AppRegistry keeps behind its lock: the entries by group and app
// key, the store of their names and texts, and the meta name index. Only the
// registry and its views see it.

#ifndef TESSEL_SRC_MODULE_REGISTRY_STORAGE_H_
#define TESSEL_SRC_MODULE_REGISTRY_STORAGE_H_

#include <cstddef>
#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "module/index/app_key_order.h"
#include "module/index/meta_index.h"
#include "module/store/entry_store.h"
#include "module/store/stored_entry.h"

namespace tessel::internal {

struct RegistryStorage {
  using StoredEntries = std::vector<StoredEntry>;
  // Each app key's entries, and its id in the index's order of app keys.
  // Their nodes come from `nodes`, each group's map included.
  using StoredAppKeys = std::pmr::map<std::string, AppKeyEntryList, std::less<>>;
  using StoredGroups = std::pmr::map<std::string, StoredAppKeys, std::less<>>;

  // The registry only grows, so its map nodes are carved from a few large
  // blocks, freed with it, instead of allocated one by one: a new app key
  // costs a bump of a pointer rather than a trip through malloc. A node
  // that a failed registration takes out again stays unused in its block.
  std::pmr::monotonic_buffer_resource nodes;
  StoredGroups groups{&nodes};
  // The names and texts that groups' entries view.
  EntryStore store;
  // For each meta name, the app keys whose entries list it: the searches by
  // name visit only those, in the order a walk of groups would.
  MetaIndex index;
  // Where the last registration went (map nodes never move, and the
  // registry only grows), so that the next one under the same group and
  // app key skips both lookups. Only read when has_last.
  StoredGroups::iterator last_group;
  StoredAppKeys::iterator last_key;
  bool has_last = false;
  // Registrations still expected under the next one's app key, by a bulk
  // registration: what its list makes room for when it has none left.
  std::size_t expected = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_REGISTRY_STORAGE_H_
