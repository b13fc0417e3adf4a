// Several listings of the meta index read as one: the app keys in walk
// order, each once, with the names whose listings hold it. A merge of the
// listings' sorted runs that compares integer labels, never names.

#ifndef TESSEL_SRC_MODULE_INDEX_LISTING_MERGE_H_
#define TESSEL_SRC_MODULE_INDEX_LISTING_MERGE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "module/index/app_key_order.h"
#include "module/index/listed_entries.h"
#include "module/index/meta_index.h"

namespace tessel::internal {

// The listing of a name, the name given by its position in a search.
struct NamedListing {
  uint32_t name;
  MetaListing listing;
};

// Reads the listings it is given, which must outlive it, as do the order and
// the index behind them; changes nothing of them.
class ListingMerge {
 public:
  // `listings` of distinct names, in ascending order of name.
  ListingMerge(const AppKeyOrder& order, std::span<const NamedListing> listings);

  // The next app key (its id) in walk order, and the names listing it in
  // ascending order, each once with every entry that lists it; false when
  // there is none left. `listed` stays valid until the next call.
  bool Next(uint32_t* app_key, std::span<const ListedName>* listed);

 private:
  // One run of one listing, read from `at`; `label` is at's.
  struct Cursor {
    uint64_t label;
    uint32_t name;
    const ListedAppKey* at;
    const ListedAppKey* end;
  };
  static bool After(const Cursor& a, const Cursor& b) noexcept {
    return a.label != b.label ? a.label > b.label : a.name > b.name;
  }
  // Restores the heap below `i` (a binary heap, smallest cursor first).
  void SiftDown(std::size_t i) noexcept;

  const AppKeyOrder& order_;
  std::vector<Cursor> heap_;
  std::vector<ListedName> listed_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_LISTING_MERGE_H_
