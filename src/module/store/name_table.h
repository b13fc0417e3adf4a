// The registry's meta names, each kept once: a name is a dense number (its
// id) from the first registration that lists it on, so that entries hold
// numbers instead of copies and the searches compare numbers.

#ifndef TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_
#define TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "module/entry/name_in_parts.h"
#include "module/store/text_pool.h"

namespace tessel {

class NameTable {
 public:
  // The id no name has.
  static constexpr uint32_t kNone = UINT32_MAX;

  NameTable() : ids_(0, IdHash{&names_}, IdEqual{&names_}) {}
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  // The id of `text`; a new name gets the next id, its bytes copied into
  // `pool`. Throws std::bad_alloc, leaving the table as it was (the pool may
  // have handed out a block: the caller rolls the pool back).
  uint32_t Intern(std::string_view text, TextPool& pool);

  // The id of `name`, or kNone when no entry lists it.
  uint32_t Find(const NameInParts& name) const noexcept;

  // REQUIRES: id < size().
  std::string_view Text(uint32_t id) const noexcept { return names_[id].text; }

  std::size_t size() const noexcept { return names_.size(); }

  // Forgets the names from id `count` on.
  void RollBack(std::size_t count) noexcept;

  // Bytes the table holds on the heap (not its names' bytes, which are the
  // pool's), for the memory figures.
  std::size_t HeapBytes() const noexcept;

 private:
  struct Name {
    std::string_view text;
    uint64_t hash;
  };
  using Names = std::vector<Name>;

  // The set holds ids and reads their names from the table, so a name is
  // looked up by its bytes, whole or in parts, without a copy of them.
  struct IdHash {
    using is_transparent = void;
    const Names* names;
    std::size_t operator()(uint32_t id) const noexcept {
      return static_cast<std::size_t>((*names)[id].hash);
    }
    std::size_t operator()(const NameInParts& name) const noexcept {
      return static_cast<std::size_t>(name.hash);
    }
  };
  struct IdEqual {
    using is_transparent = void;
    const Names* names;
    bool operator()(uint32_t a, uint32_t b) const noexcept { return a == b; }
    bool operator()(const NameInParts& a, uint32_t b) const noexcept {
      const Name& name = (*names)[b];
      return a.hash == name.hash && a.Spells(name.text);
    }
    bool operator()(uint32_t a, const NameInParts& b) const noexcept { return (*this)(b, a); }
  };

  Names names_;  // by id
  std::unordered_set<uint32_t, IdHash, IdEqual> ids_;
};

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_STORE_NAME_TABLE_H_
