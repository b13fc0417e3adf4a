// The registry's index from meta name to the app keys whose entries list it,
// so that a search visits only the app keys that can answer it.

#ifndef TESSEL_SRC_MODULE_INDEX_META_INDEX_H_
#define TESSEL_SRC_MODULE_INDEX_META_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "module/index/app_key_order.h"
#include "module/index/listed_entries.h"
#include "module/index/small_array.h"
#include "module/store/stored_entry.h"

namespace tessel::internal {

// Where a registration put an entry: its app key's id in the index's
// AppKeyOrder, and the entry's position among the app key's entries.
struct AppKeySlot {
  uint32_t app_key;
  uint32_t entry = 0;
};

// An app key in the listing of one name (12 bytes): the app key's id in the
// index's AppKeyOrder, and which of its entries list the name.
struct ListedAppKey {
  uint32_t app_key;
  ListedEntries entries;
};
static_assert(sizeof(ListedAppKey) == 12);

// The app keys listing one name: sorted runs laid end to end in `slots`,
// each in ascending walk order (the app keys' labels) with each app key
// once. Most listings are one run; an app key registered out of order
// takes its place in the last run while that is short, or else starts a
// short run, and registration merges runs as they grow, so there are at
// most about log2(slots) of them. An app key may sit in several runs
// (each with some of its listing entries): a reader merges them.
struct MetaListing {
  std::span<const ListedAppKey> slots;
  std::span<const uint32_t> run_ends;  // the end of each run but the last
};

// Not locked: the registry uses it under its own lock. Everything it orders
// is ordered when registering; reading changes nothing.
class MetaIndex {
 public:
  MetaIndex() = default;
  MetaIndex(const MetaIndex&) = delete;
  MetaIndex& operator=(const MetaIndex&) = delete;

  // Registration in two steps, so that a failed allocation never leaves the
  // index naming an entry that is not in the registry:
  //   Reserve(name_ids, name_count)  may throw; changes nothing anyone can see
  //   AddAppKey(...), for a new one  cannot fail after Reserve
  //   Add(slot, name_ids)            cannot fail after Reserve(name_ids, ...)
  // `name_ids` are the ids the registry's name table gave the entry's
  // MetaList (StoredEntry::MetaIds), `name_count` how many names the table
  // holds (each id below it): the index keeps one listing per id and
  // hashes no name.
  void Reserve(std::span<const uint32_t> name_ids, std::size_t name_count);
  // Every app key of the registry, listing names or not, right behind its
  // predecessor in walk order (AppKeyOrder::kNone: the first); its id.
  uint32_t AddAppKey(const std::string* group, const AppKeyOrder::AppKeyRecord* record,
                     uint32_t before) noexcept {
    return app_keys_.Add(group, record, before);
  }
  void Add(const AppKeySlot& slot, std::span<const uint32_t> name_ids) noexcept;

  // Registrations in bulk (a configuration file's items): between the two
  // calls Add only appends, and EndBulk orders each listing that took a
  // slot out of order, once. No listing may be read in between.
  void BeginBulk() noexcept { bulk_ = true; }
  void EndBulk() noexcept;

  // The app keys holding an entry that lists the name of `name_id`; empty
  // when there is none (NameTable::kNone, or a name only ExMetaLists hold).
  MetaListing AppKeysListing(uint32_t name_id) const noexcept;

  // The app keys the listings name, by id, with their walk-order labels.
  const AppKeyOrder& AppKeys() const noexcept { return app_keys_; }

  // Bytes the index holds on the heap, for the memory figures.
  std::size_t HeapBytes() const;

 private:
  // 48 bytes, and no heap for a name that one app key lists.
  struct Listing {
    SmallArray<ListedAppKey> slots;
    SmallArray<uint32_t> run_ends;
    bool awaits_order = false;  // in bulk_listings_, to be ordered by EndBulk
    // The Add that last listed an entry here: an entry that lists the name
    // twice is listed once, wherever a merge has moved its app key since.
    uint32_t last_add = 0;
  };

  // An app key out of order joins the last run in its place while that run
  // is shorter than this, instead of starting a run of its own: moving a
  // few slots costs less than merging each of them several times more.
  static constexpr std::size_t kInsertedRun = 64;
  // REQUIRES: room for one more slot; the last run is sorted.
  void InsertInLastRun(SmallArray<ListedAppKey>& slots, const SmallArray<uint32_t>& run_ends,
                       const ListedAppKey& listed) noexcept;

  // Merges the last runs while the last is at least as long as the one
  // before it, which keeps run lengths falling and merges each slot about
  // log2(n) times in all.
  void MergeTail(Listing& listing) noexcept;

  // Walk-order labels of the app keys; compares app keys by integers.
  bool Before(const ListedAppKey& a, const ListedAppKey& b) const noexcept {
    return app_keys_.Label(a.app_key) < app_keys_.Label(b.app_key);
  }

  AppKeyOrder app_keys_;
  // By name id; a name no MetaList holds has an empty one.
  std::vector<Listing> listings_;
  // Room for the longest run a merge copies aside, kept from one merge to
  // the next so that merging never allocates.
  std::vector<ListedAppKey> merge_buffer_;
  bool bulk_ = false;
  // Counts the Adds, from 1; the registry holds fewer entries than it can count.
  uint32_t adds_ = 0;
  // The name ids whose listings a bulk registration put out of order.
  std::vector<uint32_t> bulk_listings_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_META_INDEX_H_
