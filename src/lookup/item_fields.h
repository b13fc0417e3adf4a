// Reading the fields of a request or result item without changing it: an
// absent member, or one of the wrong kind, reads as 0 or the empty string.

#ifndef TESSEL_SRC_LOOKUP_ITEM_FIELDS_H_
#define TESSEL_SRC_LOOKUP_ITEM_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "tessel/app_item.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// The host's readings of an item's fields (tessel/app_item.h), one rule for
// both.
inline int32_t FieldInt(const DataValue& item, std::string_view key) {
  return ItemFieldInt(item, key);
}

inline std::string FieldString(const DataValue& item, std::string_view key) {
  return ItemFieldString(item, key);
}

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_ITEM_FIELDS_H_
