#include "lookup/result_item.h"

#include <utility>

namespace tessel {

DataValue MakeResultItem(const AppEntry& entry, const DataValue& data, uint32_t handlerId) {
  DataValue item;
  // One block for the node and its seven members; filled in key order, so
  // that each member goes in behind the last.
  item.reserveMembers(7);
  item.member(kKeyAppDes) = entry.des;
  // The identifier travels as a 32-bit integer; readers take it back as
  // unsigned.
  item.member(kKeyAppHandler) = static_cast<int32_t>(handlerId);
  item.member(kKeyAppID) = entry.id;
  item.member(kKeyAppName) = entry.name;
  item.member(kKeyAppType) = entry.disptype;
  item.member(kKeyAppView) = entry.view;
  item.member(kKeyData) = data;
  return item;
}

void AppendResultItem(DataValue* result, DataValue item) {
  result->append(std::move(item));
}

}  // namespace tessel
