// Values made in one block of a size planned beforehand: a table of known
// size, the texts it holds and deep copies of values, carved from a single
// allocation (what a search's result items are made of).
//
// To every caller the values are ordinary values: they may be moved,
// swapped, assigned, erased, grown, cleared or reset, and their copies are
// ordinary copies. Underneath, what a value can carry away (a long string's
// bytes, a table's node) is one of the block's parts. Releasing a part frees
// nothing; the block goes with its last part. So a value moved out of the
// block keeps the block alive until it is released itself, and nothing ever
// points into a freed block. What only a node reaches (its elements' storage,
// its members' room, a long key) lives as long as the node's part. A table
// that grows past its planned room grows into storage of its own, which it
// frees alone. Parts may be released on different threads: the count is
// atomic, and releasing all of a block's parts at once (a whole item) reads
// it once.
//
//   BlockPlan plan;
//   plan.AddTable(2);
//   plan.AddText(name);
//   bool copied = plan.AddCopy(data);   // false: copy it the plain way
//   ValueBlock block(plan);             // the one allocation
//   SortedTable table(block, item, 2);  // "Data" < "Name"
//   if (copied) block.SetCopy(table.Add(data_key), data); else table.Add(data_key) = data;
//   block.SetText(table.Add(name_key), name);

#ifndef TESSEL_SRC_DATA_VALUE_BLOCK_H_
#define TESSEL_SRC_DATA_VALUE_BLOCK_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel::internal {

// Everything in a block lies on this grain; a part records its distance
// from the block's start in grains (bytes 8 to 11 of a long string's value,
// a node's block_grains), 0 meaning storage of its own.
inline constexpr std::size_t kBlockGrain = 8;
// A copy with more tables nested one in the other than this is not planned
// in a block (the walk keeps its path in a fixed array rather than
// recursing or allocating).
inline constexpr int kMaxBlockDepth = 64;

// The start of a block: the parts still alive.
struct BlockHeader {
  std::atomic<uint64_t> parts;
};

// Releases `parts` parts of the block at `base`, freeing it with the last.
void ReleaseBlockParts(unsigned char* base, uint64_t parts) noexcept;

// Parts released together: a run of parts of one block costs one release.
class BlockPartRelease {
 public:
  BlockPartRelease() = default;
  BlockPartRelease(const BlockPartRelease&) = delete;
  BlockPartRelease& operator=(const BlockPartRelease&) = delete;
  ~BlockPartRelease() { Flush(); }

  void Add(unsigned char* base) noexcept {
    if (base != base_) {
      Flush();
      base_ = base;
    }
    ++parts_;
  }
  void Flush() noexcept {
    if (parts_ > 0) ReleaseBlockParts(base_, parts_);
    base_ = nullptr;
    parts_ = 0;
  }

 private:
  unsigned char* base_ = nullptr;
  uint64_t parts_ = 0;
};

// The bytes a block needs, added up in any order.
class BlockPlan {
 public:
  // A table with room for `members` members added in key order.
  void AddTable(uint32_t members) noexcept;
  // A string value of `text` (nothing for one that fits in its value).
  void AddText(std::string_view text) noexcept;
  // A deep copy of `value`. False, with nothing added, when it nests deeper
  // than kMaxBlockDepth.
  bool AddCopy(const DataValue& value) noexcept;
  // What `other` adds up, for values made in one block after all.
  void Add(const BlockPlan& other) noexcept { bytes_ += other.bytes_; }

  std::size_t Bytes() const noexcept { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

// The block and the making of values in it, in any order, until it holds
// what its plan added up. REQUIRES: what is made goes to no other thread
// while the ValueBlock lives (the count of parts is kept without
// synchronisation until then).
class ValueBlock {
 public:
  // The one allocation. Throws std::bad_alloc, or std::length_error for a
  // plan past what a part can record (32 GiB).
  explicit ValueBlock(const BlockPlan& plan);
  ~ValueBlock();
  ValueBlock(const ValueBlock&) = delete;
  ValueBlock& operator=(const ValueBlock&) = delete;

  // Each releases what `target` held, then makes it, in the block:
  // an empty table with room for `members` members added in key order (a
  // flat one, data/array_shape.h, when it has room for any);
  void MakeTable(DataValue& target, uint32_t members) noexcept;
  // the string `text`;
  void SetText(DataValue& target, std::string_view text) noexcept;
  // a deep copy of `source`, which the plan added (AddCopy gave true) and
  // which has not changed since; `source` does not lie within `target`.
  void SetCopy(DataValue& target, const DataValue& source) noexcept;

 private:
  class CopyFill;

  void* Carve(std::size_t bytes) noexcept;
  // Carves storage that is a part of its own (a node, a cell).
  void* CarvePart(std::size_t bytes) noexcept;
  uint32_t GrainsOf(const void* at) const noexcept;
  ArrayNode* MakeNode(uint32_t members) noexcept;
  // Releases what `target` held.
  static void Clear(DataValue& target) noexcept;
  // `target`, which owns nothing, as the array of `node`.
  static void Attach(DataValue& target, ArrayNode* node) noexcept;
  // Lays out `text` in `bytes` (a value's or a key's sixteen bytes), in the
  // block when it is long; `part` when the string is a part of its own (a
  // value's, not a key's).
  void PlaceText(unsigned char* bytes, std::string_view text, bool part) noexcept;
  void CopyScalar(DataValue& target, const DataValue& source) noexcept;
  void AddPart() noexcept;

  unsigned char* base_;
  unsigned char* next_;
  unsigned char* end_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_VALUE_BLOCK_H_
