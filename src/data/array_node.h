// The payload of an array value: the sequence part and the keyed part.

#ifndef TESSEL_SRC_DATA_ARRAY_NODE_H_
#define TESSEL_SRC_DATA_ARRAY_NODE_H_

#include <cstdint>

#include "tessel/data_value.h"

namespace tessel::internal {

struct ArrayNode {
  ArrayNode() = default;
  ArrayNode(const ArrayNode&) = delete;
  ArrayNode& operator=(const ArrayNode&) = delete;
  // Elements first, in index order, then the members.
  ~ArrayNode();

  // Makes the sequence `required` elements long, appending null elements.
  // Storage grows to capacity + capacity / 2, or to `required` when that is
  // larger or when the grown capacity would pass the element limit.
  // REQUIRES: count < required <= DataValue::kMaxElements.
  void growTo(uint32_t required);

  // Sequence part: `count` live elements in storage for `capacity`.
  DataValue* items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  // Keyed part, in ascending unsigned byte order of the keys.
  DataValue::Members members;
  // Link in the work list of an iterative tree walk (destruction).
  ArrayNode* next = nullptr;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_ARRAY_NODE_H_
