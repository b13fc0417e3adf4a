// An entry as the registry stores it: its numbers at hand, its meta names as
// ids of the registry's name table, and its texts in the registry's pool,
// laid out in one block with the names' ids.

#ifndef TESSEL_SRC_MODULE_STORE_STORED_ENTRY_H_
#define TESSEL_SRC_MODULE_STORE_STORED_ENTRY_H_

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/tessel.h"

namespace tessel::internal {

// Views the registry's storage: valid while the registry lives, and read
// under its lock like the rest of it.
class StoredEntry {
 public:
  int32_t Id() const noexcept { return id_; }
  int32_t DispType() const noexcept { return disptype_; }
  AppHandler Handler() const noexcept { return handler_; }

  // The ids of the MetaList's and the ExMetaList's names, in their order.
  std::span<const uint32_t> MetaIds() const noexcept { return {Ids(), block_->meta_count}; }
  std::span<const uint32_t> ExMetaIds() const noexcept {
    return {Ids() + block_->meta_count, block_->ex_count};
  }
  // True when the MetaList holds the name of `name_id`.
  bool Lists(uint32_t name_id) const noexcept {
    std::span<const uint32_t> ids = MetaIds();
    return std::find(ids.begin(), ids.end(), name_id) != ids.end();
  }

  std::string_view Des() const noexcept { return {Texts(), block_->des_size}; }
  std::string_view Name() const noexcept { return {Texts() + block_->des_size, block_->name_size}; }
  std::string_view View() const noexcept {
    return {Texts() + block_->des_size + block_->name_size, block_->view_size};
  }

 private:
  friend class EntryStore;
  StoredEntry() = default;

  // The start of the block: the counts, then the ids, then the texts.
  struct Block {
    uint32_t meta_count;
    uint32_t ex_count;
    uint32_t des_size;
    uint32_t name_size;
    uint32_t view_size;
  };

  const uint32_t* Ids() const noexcept { return reinterpret_cast<const uint32_t*>(block_ + 1); }
  const char* Texts() const noexcept {
    return reinterpret_cast<const char*>(Ids() + block_->meta_count + block_->ex_count);
  }

  const Block* block_ = nullptr;
  AppHandler handler_ = nullptr;
  int32_t id_ = 0;
  int32_t disptype_ = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_STORE_STORED_ENTRY_H_
