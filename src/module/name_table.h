// The registry's meta names, each kept once: a name is a dense number (its
// id) from the first registration that lists it on, so that entries hold
// numbers instead of copies and the searches compare numbers.
//
// A name costs its bytes (in the caller's pool) and at most 48 more: 16 for
// its record, in a vector that at most doubles, and a 4-byte slot of an open
// hash table kept at most half full.

#ifndef TESSEL_SRC_MODULE_NAME_TABLE_H_
#define TESSEL_SRC_MODULE_NAME_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "module/name_in_parts.h"
#include "module/text_pool.h"

namespace tessel {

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
  std::string_view Text(uint32_t id) const noexcept {
    return std::string_view(names_[id].bytes, names_[id].size);
  }

  std::size_t size() const noexcept { return names_.size(); }

  // Forgets the names from id `count` on.
  void RollBack(std::size_t count) noexcept;

  // Bytes the table holds on the heap (not its names' bytes, which are the
  // pool's), for the memory figures.
  std::size_t HeapBytes() const noexcept;

 private:
  struct Name {
    const char* bytes;
    uint32_t size;
    uint32_t hash;  // the low half of the name's hash
  };

  // The slot where `name` is, or the empty one where it would go.
  std::size_t SlotOf(const NameInParts& name) const noexcept;
  // At least twice `names` slots (the table at most half full).
  void Rehash(std::size_t names);
  void Place(uint32_t id) noexcept;
  void Remove(uint32_t id) noexcept;

  std::vector<Name> names_;      // by id
  std::vector<uint32_t> slots_;  // ids, kNone for none; a power of two long
};

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_NAME_TABLE_H_
