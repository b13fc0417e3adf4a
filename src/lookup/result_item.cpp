#include "lookup/result_item.h"

#include <utility>

#include "data/sorted_table.h"

namespace tessel {

namespace {

using internal::SortedTable;

// The seven keys in key order, made ready once.
struct ItemKeys {
  SortedTable::Key des{kKeyAppDes};
  SortedTable::Key handler{kKeyAppHandler};
  SortedTable::Key id{kKeyAppID};
  SortedTable::Key name{kKeyAppName};
  SortedTable::Key type{kKeyAppType};
  SortedTable::Key view{kKeyAppView};
  SortedTable::Key data{kKeyData};
};

const ItemKeys& Keys() {
  static const ItemKeys kKeys;
  return kKeys;
}

}  // namespace

DataValue MakeResultItem(const StoredEntry& entry, const DataValue& data, uint32_t handler_id) {
  const ItemKeys& keys = Keys();
  DataValue item;
  // One block for the node and its seven members, filled in key order.
  SortedTable table(item, 7);
  table.Add(keys.des) = entry.Des();
  // The identifier travels as a 32-bit integer; readers take it back as
  // unsigned.
  table.Add(keys.handler) = static_cast<int32_t>(handler_id);
  table.Add(keys.id) = entry.Id();
  table.Add(keys.name) = entry.Name();
  table.Add(keys.type) = entry.DispType();
  table.Add(keys.view) = entry.View();
  table.Add(keys.data) = data;
  return item;
}

void AppendResultItem(DataValue* result, DataValue item) {
  result->append(std::move(item));
}

}  // namespace tessel
