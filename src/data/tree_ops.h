// Whole-tree operations on array payloads. None of them recurses on the depth
// of the value: each keeps its own work list, so nesting depth costs heap, not
// stack.

#ifndef TESSEL_SRC_DATA_TREE_OPS_H_
#define TESSEL_SRC_DATA_TREE_OPS_H_

#include "array_node.h"
#include "array_shape.h"
#include "tessel/data_value.h"

namespace tessel {

class DataValueTreeOps {
 public:
  // Makes `target`, which owns nothing, a deep copy of the array `source`.
  // On an allocation failure, everything built so far is released, `target`
  // is null and the exception propagates.
  static void Clone(const DataValue& source, DataValue& target);
  // Releases an array payload and everything below it.
  static void Destroy(internal::ArrayPayload root) noexcept;
  // Deep equality of two array values.
  static bool Equal(const DataValue& a, const DataValue& b);
  // The comparison of one level: the same type and, but for arrays (whose
  // contents Equal compares), the same value. operator== and Equal's walk
  // both compare by it.
  static bool ShallowEqual(const DataValue& a, const DataValue& b) noexcept;
  // Whether `value` is one of the elements or members of the array `array`
  // itself (not of a value nested in it).
  static bool HoldsDirectly(const DataValue& array, const DataValue* value) noexcept;
  // Copies the members of `source` into `target`, which has none and was
  // made with room for them.
  static void CopyMembers(const internal::ArrayNode& source, internal::ArrayNode& target);
};

}  // namespace tessel

#endif  // TESSEL_SRC_DATA_TREE_OPS_H_
