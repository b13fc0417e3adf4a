#include "lookup/result_data.h"

#include <utility>

namespace tessel {

DataValue MakeResultData(const DataValue& value) {
  if (value.isArray() && value.keyCount() > 0) return value;
  DataValue gathered;
  if (!value.isArray()) return gathered;
  for (const DataValue& element : value) {
    if (!element.isArray() || element.keyCount() == 0) continue;
    auto first = element.membersBegin();
    DataValue& slot = gathered.member(first->first);
    if (slot.isNull()) {
      slot = first->second;
      continue;
    }
    if (!(slot.isArray() && slot.size() > 0)) {
      DataValue list;
      list.at(0) = std::move(slot);
      slot = std::move(list);
    }
    slot.at(static_cast<uint32_t>(slot.size())) = first->second;
  }
  return gathered;
}

}  // namespace tessel
