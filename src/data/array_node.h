// The payload of an array value: the sequence part and the keyed part.

#ifndef TESSEL_SRC_DATA_ARRAY_NODE_H_
#define TESSEL_SRC_DATA_ARRAY_NODE_H_

#include <cstdint>

#include "member_tree.h"
#include "tessel/data_value.h"

namespace tessel::internal {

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

  // Releases every element and member; the sequence keeps its storage.
  void Clear() noexcept;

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

 private:
  ArrayNode() = default;
  ~ArrayNode();
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_ARRAY_NODE_H_
