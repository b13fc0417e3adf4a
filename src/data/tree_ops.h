// Whole-tree operations on array payloads. None of them recurses on the depth
// of the value: each keeps its own work list, so nesting depth costs heap, not
// stack.

#ifndef TESSEL_SRC_DATA_TREE_OPS_H_
#define TESSEL_SRC_DATA_TREE_OPS_H_

#include "array_node.h"
#include "tessel/data_value.h"

namespace tessel {

class DataValueTreeOps {
 public:
  // A deep copy of `source`. On an allocation failure, everything built so
  // far is released and the exception propagates.
  static internal::ArrayNode* Clone(const internal::ArrayNode& source);
  // Releases `root` and everything below it.
  static void Destroy(internal::ArrayNode* root) noexcept;
  // Deep equality of two array payloads.
  static bool Equal(const internal::ArrayNode& a, const internal::ArrayNode& b);
  // Copies the members of `source` into `target`, which has none and was
  // made with room for them.
  static void CopyMembers(const internal::ArrayNode& source, internal::ArrayNode& target);
};

}  // namespace tessel

#endif  // TESSEL_SRC_DATA_TREE_OPS_H_
