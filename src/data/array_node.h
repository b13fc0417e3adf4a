// The payload of an array value: the sequence part and the keyed part.

#ifndef TESSEL_SRC_DATA_ARRAY_NODE_H_
#define TESSEL_SRC_DATA_ARRAY_NODE_H_

#include <cstdint>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel::internal {

struct KeyProbe;

// A block of members. Members never move once made, so references to them
// stay valid while the table grows; a table's blocks are chained newest first.
struct alignas(alignof(DataMember)) MemberChunk {
  MemberChunk* previous;
  uint32_t used;
  uint32_t capacity;

  DataMember* Members() noexcept { return reinterpret_cast<DataMember*>(this + 1); }
};

// Made by Create and released by Destroy: a node may carry room for its first
// members and their index in its own block, so that a table of known size
// (a copy, a result item) takes one allocation for its keyed part and itself.
struct alignas(8) ArrayNode {
  ArrayNode(const ArrayNode&) = delete;
  ArrayNode& operator=(const ArrayNode&) = delete;

  // A node with room for `member_room` members in its own block.
  static ArrayNode* Create(uint32_t member_room);
  // Elements first, in index order, then the members, then the node.
  static void Destroy(ArrayNode* node) noexcept;
  // `node`, which has no members, as a node with room for `member_room`: the
  // sequence moves over and `node` is gone. On a failure, `node` stays.
  static ArrayNode* WithMemberRoom(ArrayNode* node, uint32_t member_room);

  // Makes the sequence `required` elements long, appending null elements.
  // Storage grows to capacity + capacity / 2, or to `required` when that is
  // larger or when the grown capacity would pass the element limit.
  // REQUIRES: count < required <= DataValue::kMaxElements.
  void GrowTo(uint32_t required);

  // The position in `slots` of the first key not below the probe's.
  uint32_t LowerBound(const KeyProbe& probe) const noexcept;
  DataMember* FindMember(std::string_view key) const noexcept;
  // Makes a null member under `key` at slots[at], which must be where it
  // belongs. On a failure the table is as it was.
  DataMember& InsertMember(uint32_t at, uint64_t prefix, std::string_view key);
  // Room for `more` members past the present ones, in one block.
  void ReserveMembers(uint32_t more);
  // Makes a null member under `key` behind the last one, in room made
  // before. REQUIRES: room in the newest block and in the index, and `key`
  // sorts after every present key.
  DataMember& AppendInRoom(uint64_t prefix, std::string_view key);

  // Sequence part: `count` live elements in storage for `capacity`.
  DataValue* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  // Keyed part: the index in ascending unsigned byte order of the keys, and
  // the blocks that hold the members.
  MemberSlot* slots = nullptr;
  uint32_t member_count = 0;
  uint32_t slot_capacity = 0;
  MemberChunk* chunks = nullptr;
  // Link in the work list of an iterative tree walk (destruction).
  ArrayNode* next = nullptr;
  // Members that fit in the node's own block (its first chunk, and its index
  // until that grows).
  uint32_t inline_room = 0;

 private:
  ArrayNode() = default;
  ~ArrayNode();
  MemberChunk* InlineChunk() noexcept { return reinterpret_cast<MemberChunk*>(this + 1); }
  MemberSlot* InlineSlots() noexcept;
  void GrowSlots(uint32_t required);
  DataMember& MakeMember(std::string_view key);
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_ARRAY_NODE_H_
