// Filling a table whose size is known and whose keys come in ascending
// order, without searching, on the heap or in a value block: what the
// searches' result items are made of.

#ifndef TESSEL_SRC_DATA_SORTED_TABLE_H_
#define TESSEL_SRC_DATA_SORTED_TABLE_H_

#include <cstdint>
#include <string_view>

#include "byte_string.h"
#include "tessel/data_value.h"
#include "value_block.h"

namespace tessel::internal {

class SortedTable {
 public:
  // A key made ready once, for tables filled many times: its place in the
  // order and, when it fits in them, its sixteen bytes.
  struct Key {
    explicit Key(std::string_view text) noexcept;
    KeyProbe probe;
    unsigned char laid_out[16];
  };

  // Makes `table` an empty array with room for `members` members in one
  // block. On a failure `table` is as it was.
  SortedTable(DataValue& table, uint32_t members);
  // The same in `block`, whose plan added the table (AddTable(members)):
  // a flat table there (array_shape.h).
  SortedTable(ValueBlock& block, DataValue& table, uint32_t members) noexcept;

  // The value of a new null member under `key`, behind the last one.
  // REQUIRES: fewer than `members` added, and `key` sorts after each of them.
  DataValue& Add(const Key& key);

 private:
  ArrayNode* node_ = nullptr;
  FlatTable* flat_ = nullptr;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_SORTED_TABLE_H_
