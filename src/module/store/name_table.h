// The registry's meta names, each kept once: a name is a dense number (its
// id) from the first registration that lists it on, so that entries hold
// numbers instead of copies and the searches compare numbers.

#ifndef TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_
#define TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "module/entry/name_in_parts.h"
#include "module/store/text_pool.h"

namespace tessel::internal {

// Ids in an open-addressed table of slots, each name's record beside its id:
// a distinct name costs its bytes in the pool, a 16-byte record and two to
// four 4-byte slots.
class NameTable {
 public:
  // The id no name has.
  static constexpr uint32_t kNone = UINT32_MAX;

  NameTable() = default;
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  // The id of `text`; a new name gets the next id, its bytes copied into
  // `pool`. Throws std::bad_alloc, leaving the table as it was (the pool may
  // have handed out a block: the caller rolls the pool back).
  uint32_t Intern(std::string_view text, TextPool& pool);

  // The id of `name`, or kNone when no entry lists it.
  uint32_t Find(const NameInParts& name) const noexcept;

  // REQUIRES: id < size().
  std::string_view Text(uint32_t id) const noexcept { return {names_[id].bytes, names_[id].size}; }

  std::size_t size() const noexcept { return names_.size(); }

  // Forgets the names from id `count` on.
  void RollBack(std::size_t count) noexcept;

  // Bytes the table holds on the heap (not its names' bytes, which are the
  // pool's), for the memory figures.
  std::size_t HeapBytes() const noexcept;

  // The most slots one lookup of a name the table holds reads: how well the
  // hashes spread, for the tests that bound it.
  std::size_t LongestProbe() const noexcept;

 private:
  struct Name {
    const char* bytes;
    uint32_t size;
    uint32_t hash;  // Mixed(the name's hash): its slot, and a quick compare
  };

  // The 64-bit hash spread over 32 bits (Fibonacci hashing): the top bits
  // pick the slot, so names that differ only in their last bytes land apart.
  static uint32_t Mixed(uint64_t hash) noexcept {
    return static_cast<uint32_t>((hash * 0x9E3779B97F4A7C15ULL) >> 32);
  }
  std::size_t Home(uint32_t mixed) const noexcept { return mixed >> (32 - bits_); }
  std::size_t Mask() const noexcept { return slots_.size() - 1; }
  // The slot holding `id`. REQUIRES: the table holds it.
  std::size_t SlotOf(uint32_t id) const noexcept;
  // Room for one more name at most half the slots full. May throw,
  // changing nothing.
  void ReserveSlot();

  std::vector<Name> names_;      // by id
  std::vector<uint32_t> slots_;  // ids, kNone where empty; a power of two of them, or none
  int bits_ = 0;                 // log2 of the slots
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_
