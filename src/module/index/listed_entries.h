// Which entries of one app key list a meta name, as the index keeps it, so
// that the searches take entries by integers instead of comparing names.

#ifndef TESSEL_SRC_MODULE_INDEX_LISTED_ENTRIES_H_
#define TESSEL_SRC_MODULE_INDEX_LISTED_ENTRIES_H_

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tessel::internal {

// A bit for each of an app key's first kEarly entries that lists the name;
// when none of those does, the position of the first entry that does. Held
// in two 32-bit halves, so that a listing's element packs into 12 bytes.
// Past the first kEarly entries the matching reads the entries' names.
class ListedEntries {
 public:
  static constexpr uint32_t kEarly = 63;

  // Only the entry at `position` lists the name.
  static ListedEntries At(uint32_t position) noexcept {
    ListedEntries listed;
    listed.Store(position < kEarly ? uint64_t{1} << position : kLate | position);
    return listed;
  }

  // The entry at `position`, later than every entry added so far, lists it
  // too.
  void Add(uint32_t position) noexcept { Merge(At(position)); }

  // The entries of both: the same app key met twice.
  void Merge(ListedEntries other) noexcept {
    uint64_t mine = Word(), theirs = other.Word();
    if ((mine & kLate) && (theirs & kLate)) {
      Store(std::min(mine, theirs));
    } else {
      Store((mine & kLate ? 0 : mine) | (theirs & kLate ? 0 : theirs));
    }
  }

  // Bit i set when entry i (i < kEarly) lists the name.
  uint64_t Early() const noexcept {
    uint64_t word = Word();
    return word & kLate ? 0 : word;
  }

  // The position of the first entry that lists the name.
  uint32_t First() const noexcept {
    uint64_t word = Word();
    if (word & kLate) return static_cast<uint32_t>(word);
    return static_cast<uint32_t>(std::countr_zero(word));
  }

  friend bool operator==(const ListedEntries&, const ListedEntries&) = default;

 private:
  static constexpr uint64_t kLate = uint64_t{1} << 63;

  uint64_t Word() const noexcept { return uint64_t{high_} << 32 | low_; }
  void Store(uint64_t word) noexcept {
    low_ = static_cast<uint32_t>(word);
    high_ = static_cast<uint32_t>(word >> 32);
  }

  uint32_t low_ = 0;
  uint32_t high_ = 0;
};

// In a visit of several names: a name by its position among them, and the
// entries of the visited app key that list it.
struct ListedName {
  uint32_t name;
  ListedEntries entries;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_LISTED_ENTRIES_H_
