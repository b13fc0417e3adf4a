// The several-name rule over what the index knows of one app key: for each
// name an entry lists, in the names' order, the first entry not yet taken
// that lists it.

#ifndef TESSEL_SRC_MODULE_INDEX_LISTED_ENTRY_TAKER_H_
#define TESSEL_SRC_MODULE_INDEX_LISTED_ENTRY_TAKER_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "module/index/listed_entries.h"
#include "module/store/stored_entry.h"

namespace tessel::internal {

// Among the app key's first ListedEntries::kEarly entries taking is integer
// work; past them, each later entry's names are looked up among the query's
// once, and only when a name has no early entry left.
class ListedEntryTaker {
 public:
  static constexpr uint32_t npos = UINT32_MAX;

  explicit ListedEntryTaker(std::span<const StoredEntry> entries) noexcept : entries_(entries) {}

  // The entry that `listed` takes, or npos. `position_of(id)` gives the
  // position among the query's names of the name of `id`, or npos when the
  // query has no such name.
  template <typename PositionOf>
  uint32_t Take(const ListedName& listed, PositionOf&& position_of) {
    uint64_t free = listed.entries.Early() & ~taken_early_;
    if (free != 0) {
      auto pos = static_cast<uint32_t>(std::countr_zero(free));
      taken_early_ |= uint64_t{1} << pos;
      return pos;
    }
    if (entries_.size() <= ListedEntries::kEarly) return npos;
    if (!late_read_) ReadLateEntries(position_of);
    auto from = std::lower_bound(late_.begin(), late_.end(), std::pair{listed.name, uint32_t{0}});
    for (auto it = from; it != late_.end() && it->first == listed.name; ++it) {
      std::size_t at = it->second - ListedEntries::kEarly;
      if (taken_late_[at]) continue;
      taken_late_[at] = true;
      return it->second;
    }
    return npos;
  }

 private:
  template <typename PositionOf>
  void ReadLateEntries(PositionOf& position_of) {
    for (std::size_t pos = ListedEntries::kEarly; pos < entries_.size(); ++pos) {
      for (uint32_t name : entries_[pos].MetaIds()) {
        uint32_t at = position_of(name);
        if (at != npos) late_.emplace_back(at, static_cast<uint32_t>(pos));
      }
    }
    std::sort(late_.begin(), late_.end());
    taken_late_.assign(entries_.size() - ListedEntries::kEarly, false);
    late_read_ = true;
  }

  std::span<const StoredEntry> entries_;
  uint64_t taken_early_ = 0;
  bool late_read_ = false;
  std::vector<std::pair<uint32_t, uint32_t>> late_;  // (name position, entry position)
  std::vector<bool> taken_late_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_LISTED_ENTRY_TAKER_H_
