// The app keys that the meta name index lists, in the order of a walk over
// the registry (group, then app key), each with an integer label that orders
// them the same way: the index sorts and merges app keys by comparing
// integers, never their names.

#ifndef TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_
#define TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "module/store/stored_entry.h"
#include "port/port.h"

namespace tessel {

// Not locked: the index uses it under the registry's lock. Labels change
// when an app key is added (a range of them is spread out again), but never
// their order, so a sorted list of app keys stays sorted.
class AppKeyOrder {
 public:
  using AppKeyRecord = std::pair<const std::string, std::vector<StoredEntry>>;

  // One app key: its group's name and the registry's record of it (its name
  // and its entries), both in map nodes that never move.
  struct AppKey {
    const std::string* group;
    const AppKeyRecord* record;
  };

  AppKeyOrder();
  // Its set compares through a pointer to its own app keys.
  AppKeyOrder(const AppKeyOrder&) = delete;
  AppKeyOrder& operator=(const AppKeyOrder&) = delete;

  // Room for one more app key, so that Add cannot fail. May throw; changes
  // nothing anyone can see.
  void Reserve();

  // The id of the app key, or kNone when it was never added. Remembers the
  // last one found, which registrations of one app key in a row ask again.
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t Find(const std::string* group, const AppKeyRecord* record) noexcept;

  // Adds the app key, which Find does not know, and returns its id (ids
  // count up from 0). REQUIRES: Reserve since the last Add.
  uint32_t Add(const std::string* group, const AppKeyRecord* record) noexcept;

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
    port::Prefetch(app_keys_[id].record->second.data() + entry);
  }
  uint64_t Label(uint32_t id) const noexcept { return labels_[id]; }
  std::size_t size() const noexcept { return app_keys_.size(); }

  // Bytes held on the heap, for the memory figures.
  std::size_t HeapBytes() const;

  // Labels given so far, the new app keys' own included: what adding has
  // cost, for the tests that bound it.
  uint64_t LabelsGiven() const noexcept { return labels_given_; }

 private:
  // Ids in walk order, compared by their names; Find also looks an app key
  // up by its names.
  struct ByNames {
    using is_transparent = void;
    struct Probe {
      const std::string* group;
      const AppKeyRecord* record;
    };
    bool operator()(uint32_t a, uint32_t b) const noexcept {
      return Less({(*app_keys)[a].group, (*app_keys)[a].record},
                  {(*app_keys)[b].group, (*app_keys)[b].record});
    }
    bool operator()(uint32_t a, const Probe& b) const noexcept {
      return Less({(*app_keys)[a].group, (*app_keys)[a].record}, b);
    }
    bool operator()(const Probe& a, uint32_t b) const noexcept {
      return Less(a, {(*app_keys)[b].group, (*app_keys)[b].record});
    }
    static bool Less(const Probe& a, const Probe& b) noexcept;

    const std::vector<AppKey>* app_keys;
  };
  using Ids = std::set<uint32_t, ByNames>;

  // Gives the app key at `at`, just inserted, a label between its
  // neighbours' labels, spreading out a range of labels when there is no
  // room between them.
  void Label(Ids::iterator at) noexcept;

  std::vector<AppKey> app_keys_;  // by id
  // By id, apart from app_keys_: a merge reads labels only, densely.
  std::vector<uint64_t> labels_;
  Ids ids_;
  // A node made by Reserve for the next Add's id, so that adding allocates
  // nothing.
  Ids::node_type spare_;
  uint32_t last_found_ = kNone;
  Ids::iterator last_added_ = ids_.end();
  uint64_t labels_given_ = 0;
};

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_INDEX_APP_KEY_ORDER_H_
