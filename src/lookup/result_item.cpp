#include "lookup/result_item.h"

#include <utility>

namespace tessel {

DataValue MakeResultItem(const AppEntry& entry, const DataValue& data, uint32_t handlerId) {
  DataValue item;
  item.member(kKeyAppID) = entry.id;
  item.member(kKeyAppView) = entry.view;
  item.member(kKeyAppName) = entry.name;
  item.member(kKeyAppDes) = entry.des;
  item.member(kKeyAppType) = entry.disptype;
  // The identifier travels as a 32-bit integer; readers take it back as
  // unsigned.
  item.member(kKeyAppHandler) = static_cast<int32_t>(handlerId);
  item.member(kKeyData) = data;
  return item;
}

void AppendResultItem(DataValue* result, DataValue item) {
  result->at(static_cast<uint32_t>(result->size())) = std::move(item);
}

}  // namespace tessel
