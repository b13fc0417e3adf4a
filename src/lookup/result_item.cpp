#include "lookup/result_item.h"

#include <algorithm>
#include <optional>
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
  // The node with its seven members, and the entry's texts with the copy of
  // `data`, sized first: one block when together they fit in
  // kMaxItemBlockBytes or the heap is not glibc's, else the contents in a
  // block made before the node's.
  internal::BlockPlan node_plan;
  node_plan.AddTable(7);
  internal::BlockPlan contents_plan;
  contents_plan.AddText(entry.Des());
  contents_plan.AddText(entry.Name());
  contents_plan.AddText(entry.View());
  const bool data_in_block = contents_plan.AddCopy(data);
  const bool one_block =
      !ArrayNode::kReleasesLastFirst ||
      sizeof(internal::BlockHeader) + node_plan.Bytes() + contents_plan.Bytes() <=
          kMaxItemBlockBytes;
  std::optional<internal::ValueBlock> contents_block;
  if (one_block) {
    node_plan.Add(contents_plan);
  } else {
    contents_block.emplace(contents_plan);
  }
  internal::ValueBlock block(node_plan);
  internal::ValueBlock& contents = one_block ? block : *contents_block;
  DataValue item;
  SortedTable table(block, item, 7);  // filled in key order
  contents.SetText(table.Add(keys.des), entry.Des());
  // The identifier travels as a 32-bit integer; readers take it back as
  // unsigned.
  table.Add(keys.handler) = static_cast<int32_t>(handler_id);
  table.Add(keys.id) = entry.Id();
  contents.SetText(table.Add(keys.name), entry.Name());
  table.Add(keys.type) = entry.DispType();
  contents.SetText(table.Add(keys.view), entry.View());
  DataValue& copy = table.Add(keys.data);
  if (data_in_block) {
    contents.SetCopy(copy, data);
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
