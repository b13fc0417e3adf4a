#include "lookup/result_item.h"

#include <algorithm>
#include <utility>

#include "data/array_node.h"
#include "data/sorted_table.h"
#include "data/value_block.h"

namespace tessel::internal {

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

DataValue MakeResultItem(const RegistryView::Entry& entry, const DataValue& data,
                         uint32_t handler_id) {
  const ItemKeys& keys = Keys();
  // One block for the node, its seven members, the entry's texts and the
  // copy of `data`, sized first.
  internal::BlockPlan plan;
  plan.AddTable(7);
  plan.AddText(entry.Des());
  plan.AddText(entry.Name());
  plan.AddText(entry.View());
  const bool data_in_block = plan.AddCopy(data);
  internal::ValueBlock block(plan);
  DataValue item;
  SortedTable table(block, item, 7);  // filled in key order
  block.SetText(table.Add(keys.des), entry.Des());
  // The identifier travels as a 32-bit integer; readers take it back as
  // unsigned.
  table.Add(keys.handler) = static_cast<int32_t>(handler_id);
  table.Add(keys.id) = entry.Id();
  block.SetText(table.Add(keys.name), entry.Name());
  table.Add(keys.type) = entry.DispType();
  block.SetText(table.Add(keys.view), entry.View());
  DataValue& copy = table.Add(keys.data);
  if (data_in_block) {
    block.SetCopy(copy, data);
  } else {
    copy = data;  // nested too deep for the block: a copy of its own
  }
  return item;
}

void ReserveResultItems(DataValue* result, std::size_t items) {
  if (items == 0) return;
  internal::ArrayNode::ReserveElements(
      *result, static_cast<uint32_t>(std::min<std::size_t>(items, DataValue::kMaxElements)));
}

void AppendResultItem(DataValue* result, DataValue item) {
  result->append(std::move(item));
}

}  // namespace tessel::internal
