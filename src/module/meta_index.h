// The registry's index from meta name to the app keys whose entries list it,
// so that a search visits only the app keys that can answer it.

#ifndef TESSEL_SRC_MODULE_META_INDEX_H_
#define TESSEL_SRC_MODULE_META_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "module/app_entry.h"
#include "module/name_in_parts.h"
#include "module/stored_entry.h"

namespace tessel {

// One app key of the registry: its group's name, and the registry's record
// of the app key (its name and its entries). The registry's map nodes never
// move, so both stay valid for as long as the registry lives. In the listing
// of one name, `first_entry` is the position of the app key's first entry that
// lists the name (entries are only appended, so positions stay).
struct AppKeySlot {
  using AppKeyRecord = std::pair<const std::string, std::vector<StoredEntry>>;

  const std::string* group;
  const AppKeyRecord* app_key;
  uint32_t first_entry = 0;

  const std::string& Key() const noexcept { return app_key->first; }
  const std::vector<StoredEntry>& Entries() const noexcept { return app_key->second; }

  // Group order, then app key order, as the registry's maps keep them; for
  // one app key, the first entry first.
  friend bool operator<(const AppKeySlot& a, const AppKeySlot& b) {
    if (a.group != b.group) {
      int order = a.group->compare(*b.group);
      if (order != 0) return order < 0;
    }
    if (a.app_key == b.app_key) return a.first_entry < b.first_entry;
    return a.Key() < b.Key();
  }
  friend bool operator==(const AppKeySlot& a, const AppKeySlot& b) {
    return a.app_key == b.app_key;
  }
};

// The app keys listing one name: sorted runs laid end to end in `slots`,
// each in ascending order (AppKeySlot's <) with each app key once. Most
// listings are one run; an app key registered out of order starts a short
// run, and registration merges runs as they grow, so there are at most
// about log2(slots) of them. An app key may sit in two runs (with two first
// entries): a reader keeps the smaller.
struct MetaListing {
  std::span<const AppKeySlot> slots;
  std::span<const uint32_t> run_ends;  // the end of each run but the last

  // The app keys in order, each once, with its first listing entry: the
  // runs merged into `scratch` when there are several, else `slots`.
  std::span<const AppKeySlot> Ordered(std::vector<AppKeySlot>& scratch) const;
};

// Not locked: the registry uses it under its own lock. Everything it orders
// is ordered when registering; reading changes nothing.
class MetaIndex {
 public:
  // Registration in two steps, so that a failed allocation never leaves the
  // index naming an entry that is not in the registry:
  //   Reserve(entry)        may throw; changes nothing anyone can see
  //   Add(slot, entry)      cannot fail after Reserve(entry)
  void Reserve(const AppEntry& entry);
  void Add(const AppKeySlot& slot, const AppEntry& entry) noexcept;

  // Registrations in bulk (a configuration file's items): between the two
  // calls Add only appends, and EndBulk orders each listing that took a
  // slot out of order, once. No listing may be read in between.
  void BeginBulk() noexcept { bulk_ = true; }
  void EndBulk() noexcept;

  // The app keys holding an entry that lists `name`; empty when there is
  // none. Reads each part of the name in place.
  MetaListing AppKeysListing(const NameInParts& name) const;

  // Bytes the index holds on the heap, for the memory figures.
  std::size_t HeapBytes() const;

 private:
  // A listed name with its hash, which the map would otherwise compute
  // again for each node that a lookup passes.
  struct IndexedName {
    std::string text;
    uint64_t hash;
  };
  // Names are looked up whole or in parts, hashed alike.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(const IndexedName& name) const noexcept {
      return static_cast<std::size_t>(name.hash);
    }
    std::size_t operator()(std::string_view text) const noexcept {
      return static_cast<std::size_t>(HashName(text));
    }
    std::size_t operator()(const NameInParts& name) const noexcept {
      return static_cast<std::size_t>(name.hash);
    }
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(const IndexedName& a, const IndexedName& b) const noexcept {
      return a.hash == b.hash && a.text == b.text;
    }
    bool operator()(std::string_view a, const IndexedName& b) const noexcept { return a == b.text; }
    bool operator()(const IndexedName& a, std::string_view b) const noexcept { return a.text == b; }
    bool operator()(const NameInParts& a, const IndexedName& b) const noexcept {
      return a.hash == b.hash && a.Spells(b.text);
    }
    bool operator()(const IndexedName& a, const NameInParts& b) const noexcept {
      return a.hash == b.hash && b.Spells(a.text);
    }
  };

  struct Listing {
    std::vector<AppKeySlot> slots;
    std::vector<uint32_t> run_ends;
    bool awaits_order = false;  // in bulk_listings_, to be ordered by EndBulk
  };

  // Merges the last runs while the last is at least as long as the one
  // before it, which keeps run lengths falling and merges each slot about
  // log2(n) times in all.
  void MergeTail(Listing& listing) noexcept;

  std::unordered_map<IndexedName, Listing, NameHash, NameEqual> listings_;
  // Room for the longest run a merge copies aside, kept from one merge to
  // the next so that merging never allocates.
  std::vector<AppKeySlot> merge_buffer_;
  bool bulk_ = false;
  // The listings a bulk registration put out of order (map nodes never move).
  std::vector<Listing*> bulk_listings_;
};

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_META_INDEX_H_
