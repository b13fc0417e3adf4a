// Where the registry keeps its entries' names and texts: each meta name once
// in a name table, and each entry's ids and texts in one block of an
// append-only pool.

#ifndef TESSEL_SRC_MODULE_STORE_ENTRY_STORE_H_
#define TESSEL_SRC_MODULE_STORE_ENTRY_STORE_H_

#include <cstddef>
#include <cstdint>

#include "module/entry/app_entry.h"
#include "module/entry/app_entry_view.h"
#include "module/store/name_table.h"
#include "module/store/stored_entry.h"
#include "module/store/text_pool.h"

namespace tessel::internal {

class EntryStore {
 public:
  // What the store holds, for returning to it.
  struct Mark {
    TextPool::Mark pool;
    std::size_t names = 0;

    friend bool operator==(const Mark&, const Mark&) = default;
  };

  // The record of a copy of `entry`. Throws std::bad_alloc, leaving the
  // store as it was.
  StoredEntry Store(const AppEntryView& entry);
  StoredEntry Store(const AppEntry& entry);

  // The plain value that `stored` was made from.
  AppEntry Load(const StoredEntry& stored) const;

  const NameTable& Names() const noexcept { return names_; }

  Mark Position() const noexcept { return {pool_.Position(), names_.size()}; }

  // Returns the store to `mark`, forgetting what was stored since: for a
  // registration that fails after its entry was stored.
  // REQUIRES: `mark` is a Position() no later than the store's own.
  void RollBack(const Mark& mark) noexcept;

  // Bytes the store holds on the heap, for the memory figures.
  std::size_t HeapBytes() const noexcept { return pool_.HeapBytes() + names_.HeapBytes(); }

 private:
  TextPool pool_;
  NameTable names_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_STORE_ENTRY_STORE_H_
