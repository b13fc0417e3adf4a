// The app keys that the meta name index lists, in the order of a walk over
// the registry (group, then app key), each with an integer label that orders
// them the same way: the index sorts and merges app keys by comparing
// integers, never their names.

#ifndef TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_
#define TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/store/stored_entry.h"
#include "port/port.h"

namespace tessel::internal {

// The registry's record of one app key's entries, with the id its order
// gave the app key.
struct AppKeyEntryList {
  std::vector<StoredEntry> entries;  // registration order
  uint32_t order_id = UINT32_MAX;    // kNone until the order has it
};

// Not locked: the index uses it under the registry's lock. Labels change
// when an app key is added (a range of them is spread out again), but never
// their order, so a sorted list of app keys stays sorted. Every app key of
// the registry is in the order, so that the registry's own maps name each
// new one's neighbour and the order never compares names.
class AppKeyOrder {
 public:
  using AppKeyRecord = std::pair<const std::string, AppKeyEntryList>;

  // One app key: its group's name and the registry's record of it (its name
  // and its entries), both in map nodes that never move.
  struct AppKey {
    const std::string* group;
    const AppKeyRecord* record;
  };

  AppKeyOrder() = default;
  AppKeyOrder(const AppKeyOrder&) = delete;
  AppKeyOrder& operator=(const AppKeyOrder&) = delete;

  // Room for one more app key, so that Add cannot fail. May throw; changes
  // nothing anyone can see.
  void Reserve();

  static constexpr uint32_t kNone = UINT32_MAX;

  // Adds the app key right behind the app key `before` in walk order (kNone:
  // in front of every other) and returns its id (ids count up from 0).
  // REQUIRES: Reserve since the last Add; no app key lies between `before`
  // and the new one.
  uint32_t Add(const std::string* group, const AppKeyRecord* record, uint32_t before) noexcept;

  const AppKey& operator[](uint32_t id) const noexcept { return app_keys_[id]; }
  // Starts fetching the label and the record pointer of `id`, for a reader
  // that will need them soon: app keys sit in walk order nowhere.
  void Prefetch(uint32_t id) const noexcept {
    port::Prefetch(&labels_[id]);
    port::Prefetch(&app_keys_[id]);
  }
  // Then its record (its name and where its entries are), and then its
  // entry at `entry`: the fetches, a few app keys apart, that a reader in
  // walk order would otherwise wait for one after another.
  void PrefetchRecord(uint32_t id) const noexcept { port::Prefetch(app_keys_[id].record); }
  void PrefetchEntry(uint32_t id, uint32_t entry) const noexcept {
    port::Prefetch(app_keys_[id].record->second.entries.data() + entry);
  }
  uint64_t Label(uint32_t id) const noexcept { return labels_[id]; }
  std::size_t size() const noexcept { return app_keys_.size(); }

  // Bytes held on the heap, for the memory figures.
  std::size_t HeapBytes() const;

  // Labels given so far, the new app keys' own included: what adding has
  // cost, for the tests that bound it.
  uint64_t LabelsGiven() const noexcept { return labels_given_; }

 private:
  // The app keys before and after one in walk order.
  struct Links {
    uint32_t before;
    uint32_t after;
  };

  // Gives the app key `id`, just linked in, a label between its neighbours'
  // labels, spreading out a range of labels when there is no room between
  // them.
  void GiveLabel(uint32_t id) noexcept;

  std::vector<AppKey> app_keys_;  // by id
  // By id, apart from app_keys_: a merge reads labels only, densely.
  std::vector<uint64_t> labels_;
  std::vector<Links> links_;  // by id
  uint32_t first_ = kNone;
  uint64_t labels_given_ = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_
