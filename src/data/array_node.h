// The payload of an array value: the sequence part and the keyed part.

#ifndef TESSEL_SRC_DATA_ARRAY_NODE_H_
#define TESSEL_SRC_DATA_ARRAY_NODE_H_

#include <cstddef>
#include <cstdint>

#include "member_tree.h"
#include "port/port.h"
#include "tessel/data_value.h"
#include "value_block.h"

namespace tessel::internal {

// Made by Create and released by Destroy: a node may carry room for its first
// members and their index in its own block, so that a table of known size
// (a copy, a result item) takes one allocation for its keyed part and itself.
struct alignas(8) ArrayNode {
  ArrayNode(const ArrayNode&) = delete;
  ArrayNode& operator=(const ArrayNode&) = delete;

  // A node with room for `member_room` members in its own block.
  static ArrayNode* Create(uint32_t member_room);
  // A node at `at`, which lies `block_grains` grains into a value block and
  // has RoomBytes(member_room) bytes behind the node for its members.
  static ArrayNode* CreateAt(void* at, uint32_t member_room, uint32_t block_grains) noexcept;
  // Elements first, in the order of ReleaseElements, then the members,
  // then the node.
  static void Destroy(ArrayNode* node) noexcept;
  // The same, a node in a value block releasing its part through `release`.
  static void Destroy(ArrayNode* node, BlockPartRelease& release) noexcept;
  // Room for `more` elements behind the present ones in `list`'s sequence,
  // which becomes an empty array first if it is null (any other kind that
  // is not an array is left alone), so that appending them allocates nothing.
  // Stops at the element limit. On a failure `list` is as it was.
  static void ReserveElements(DataValue& list, uint32_t more);
  // `node`, which has no members, as a node with room for `member_room`: the
  // sequence moves over and `node` is gone. On a failure, `node` stays.
  static ArrayNode* WithMemberRoom(ArrayNode* node, uint32_t member_room);

  // Makes the sequence `required` elements long, appending null elements.
  // Storage grows to capacity + capacity / 2, or to `required` when that is
  // larger or when the grown capacity would pass the element limit.
  // REQUIRES: count < required <= DataValue::kMaxElements.
  void GrowTo(uint32_t required);

  // The value block the node lies in, or null for a node of its own.
  unsigned char* Block() const noexcept {
    if (block_grains == 0) return nullptr;
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) -
           std::size_t{block_grains} * kBlockGrain;
  }

  // Releases every element and member; the sequence keeps its storage.
  void Clear() noexcept;

  // Releases the first `elements` elements, in the order that suits the
  // heap (kReleasesLastFirst, from port.h). Last first, as C++ destroys an
  // array: a list's items were made in index order, so the last lies
  // nearest the top of the heap. Freed first, a small one stays with glibc's
  // per-thread cache rather than merging into the top, and the rest, freed
  // downwards, join one free piece below it that the next search reuses;
  // freed first to last, the whole run would join the top, which glibc gives
  // back to the system past its trim threshold (see kMaxItemBlockBytes in
  // lookup/result_item.h).
  void ReleaseElements(uint32_t elements) noexcept;
  static constexpr bool kReleasesLastFirst = port::kReleaseElementsLastFirst;

  // Whether `value` lies in this node's own storage: one of its elements or
  // members.
  bool Holds(const DataValue* value) const noexcept;

  // Sequence part: `count` live elements in storage for `capacity`.
  DataValue* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  // Keyed part.
  MemberTree members;
  // Link in the work list of an iterative tree walk (destruction).
  ArrayNode* next = nullptr;
  // The node's distance from the start of the value block it lies in, in
  // grains; 0 for a node in a block of its own.
  uint32_t block_grains = 0;
  // Whether `items` lies in the node's value block, which frees it.
  bool items_in_block = false;

 private:
  ArrayNode() = default;
  ~ArrayNode();
  // Sequence storage for `fresh_capacity` elements, the present ones moved
  // over.
  void Regrow(uint32_t fresh_capacity);
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_ARRAY_NODE_H_
