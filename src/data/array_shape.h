// The shapes of an array value's payload. Most nested levels of a value hold
// one thing: a list of one element, a table of one member, or nothing yet.
// Such a level needs no ArrayNode: the value points at a cell of its own
// that holds just that element or member, or at nothing. Any change that
// needs more turns the level into a node: the element's storage becomes the
// node's sequence (one in a value block moves out of it), and the member
// stays where it is, the node's index adopting its cell.
//
// The shape sits in byte 8 of the array value, behind the pointer; a cell
// made in a value block (a result item's) records its distance from the
// block's start in grains in bytes 9 to 12, 0 meaning storage of its own.
// A long key of a cell in a block lies in the block and lives as long as
// the cell.

#ifndef TESSEL_SRC_DATA_ARRAY_SHAPE_H_
#define TESSEL_SRC_DATA_ARRAY_SHAPE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "tessel/data_value.h"
#include "value_block.h"

namespace tessel::internal {

enum class ArrayShape : unsigned char {
  kNode = 0,     // an ArrayNode
  kEmpty = 1,    // no elements and no members; no storage
  kElement = 2,  // one element, no members: the element alone on the heap
  kMember = 3,   // one member, no elements: a MemberCell
  kFlat = 4,     // members, no elements, no index: a FlatTable
};

inline constexpr std::size_t kArrayShapeByte = 8;
inline constexpr std::size_t kCellGrainsByte = 9;

// A table's only member, with the pointer that lets member iterators read
// the cell as an index slot (MemberSlot starts with its member).
struct MemberCell {
  DataMember* self;
  DataMember member;

  static_assert(offsetof(MemberSlot, member) == 0);

  // A cell holding a null member under `key`. Throws std::bad_alloc.
  static MemberCell* Make(std::string_view key);
  // A cell at `at` (sizeof(MemberCell) bytes in a value block) holding a
  // null member under a key's sixteen bytes laid out already.
  static MemberCell* MakeAt(void* at, const unsigned char (&key)[16]) noexcept;
  const MemberSlot* AsSlot() const noexcept { return reinterpret_cast<const MemberSlot*>(this); }

 private:
  explicit MemberCell(std::string_view key) : self(&member), member(key) {}
  explicit MemberCell(const unsigned char (&key)[16]) noexcept : self(&member), member(key) {}
};

// A table without elements, made whole in key order (a copy in a value
// block): its members side by side behind the list of their addresses in
// key order, which member iterators step through. Erasing a member takes its
// address out of the list and leaves every other member where it is; any
// other change to the table's shape makes it a node, whose index adopts the
// members where they lie (MemberTree::AdoptFlat).
struct alignas(8) FlatTable {
  FlatTable* next;    // link in the work list of a tree walk (destruction)
  uint32_t count;     // members in the order
  uint32_t capacity;  // members the storage holds

  static constexpr std::size_t OrderBytes(uint32_t capacity) noexcept {
    return (sizeof(DataMember*) * std::size_t{capacity} + 7) / 8 * 8;
  }
  static constexpr std::size_t Bytes(uint32_t capacity) noexcept {
    return sizeof(FlatTable) + OrderBytes(capacity) + sizeof(DataMember) * std::size_t{capacity};
  }
  // An empty table at `at` (Bytes(capacity) bytes).
  static FlatTable* MakeAt(void* at, uint32_t capacity) noexcept {
    return new (at) FlatTable{nullptr, 0, capacity};
  }
  DataMember** Order() noexcept { return reinterpret_cast<DataMember**>(this + 1); }
  DataMember* const* Order() const noexcept {
    return reinterpret_cast<DataMember* const*>(this + 1);
  }
  // Where the i-th member made lies.
  DataMember* Storage(uint32_t i) noexcept {
    return reinterpret_cast<DataMember*>(reinterpret_cast<unsigned char*>(this + 1) +
                                         OrderBytes(capacity)) +
           i;
  }
  // A null member behind the last one in the order, under a key's sixteen
  // bytes laid out already, which sorts after every key present.
  // REQUIRES: fewer members made than `capacity`, none erased.
  DataMember& AppendLaidOut(const unsigned char (&key)[16]) noexcept {
    DataMember* made = new (Storage(count)) DataMember(key);
    Order()[count++] = made;
    return *made;
  }
  // The same under `key`, a key of its own. On a failure nothing changes.
  DataMember& Append(std::string_view key) {
    DataMember* made = new (Storage(count)) DataMember(key);
    Order()[count++] = made;
    return *made;
  }
  // The member under `key`, or null; `at` is where it is or belongs in the
  // order.
  DataMember* Find(std::string_view key, uint32_t* at = nullptr) const noexcept;
  // Releases every member in the order (their values' storage), not the
  // table's own.
  void ReleaseMembers() noexcept;
  // Removes the member at `at` in the order, releasing it.
  void EraseAt(uint32_t at) noexcept;
};
static_assert(sizeof(FlatTable) % 8 == 0);
// Iterators tell a flat table's order from an index by its stride.
static_assert(sizeof(DataMember*) != sizeof(MemberSlot));

// The payload of an array value, whatever its shape.
struct ArrayPayload {
  void* pointer;
  ArrayShape shape;
  uint32_t grains = 0;  // of a cell in a value block

  static ArrayPayload Of(const unsigned char* bytes) noexcept {
    ArrayPayload payload;
    std::memcpy(&payload.pointer, bytes, sizeof payload.pointer);
    payload.shape = static_cast<ArrayShape>(bytes[kArrayShapeByte]);
    // A node records its place itself (ArrayNode::block_grains).
    if (payload.shape != ArrayShape::kNode) {
      std::memcpy(&payload.grains, bytes + kCellGrainsByte, sizeof payload.grains);
    }
    return payload;
  }
  static ArrayPayload Of(const DataValue& array) noexcept { return Of(array.bytes_); }
  // The payload of `array`, which gives it up and becomes null.
  static ArrayPayload Detach(DataValue& array) noexcept {
    ArrayPayload payload = Of(array.bytes_);
    array.bytes_[kTagByte] = kTagNull;
    return payload;
  }
  // Makes `target`, which owns nothing, the array of this payload.
  void Attach(DataValue& target) const noexcept { Store(target.bytes_); }
  // Lays the payload out in `bytes`, which own nothing, as an array value.
  void Store(unsigned char* bytes) const noexcept {
    std::memset(bytes, 0, 16);
    std::memcpy(bytes, &pointer, sizeof pointer);
    bytes[kArrayShapeByte] = static_cast<unsigned char>(shape);
    std::memcpy(bytes + kCellGrainsByte, &grains, sizeof grains);
    bytes[kTagByte] = kTagArray;
  }

  // For a level of one element or one member: releases what the cell holds,
  // then its storage (a part of its value block, for a cell in one).
  void FreeCell() const noexcept;
  // The same for storage alone, whatever it held having gone.
  void FreeCellStorage() const noexcept;

  ArrayNode* Node() const noexcept { return static_cast<ArrayNode*>(pointer); }
  DataValue* Element() const noexcept { return static_cast<DataValue*>(pointer); }
  MemberCell* Cell() const noexcept { return static_cast<MemberCell*>(pointer); }
  FlatTable* Flat() const noexcept { return static_cast<FlatTable*>(pointer); }
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_ARRAY_SHAPE_H_
