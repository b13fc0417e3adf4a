// Result items: what a search appends to the caller's result list for each
// found app, and what xnAppRequest takes back.

#ifndef TESSEL_SRC_LOOKUP_RESULT_ITEM_H_
#define TESSEL_SRC_LOOKUP_RESULT_ITEM_H_

#include <cstddef>
#include <cstdint>

#include "module/registry_view.h"
#include "tessel/app_item.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// The keys of a result item are the host's (tessel/app_item.h).

// The largest block an item is made in under glibc. A list releases its
// items last first there (ArrayNode::ReleaseElements), and the block an
// item makes last lies nearest the heap's top: one this small goes to
// glibc's per-thread cache when freed (requests of up to 1032 bytes on
// 64-bit systems, 1020 on 32-bit ones) and stays in use as far as the heap
// can tell, so that the items freed after it join one free piece below it
// rather than the top, which glibc would give back to the system for the
// next search to fault in again.
inline constexpr std::size_t kMaxItemBlockBytes = 1016;

// A fresh array value with exactly the seven members: the entry's id, view,
// name, des and disptype, `handler_id` (the identifier of the entry's handler,
// 0 for none) and a copy of `data`. One allocation holds it all when it
// fits in kMaxItemBlockBytes (on any heap but glibc's, always), else two:
// the texts and the copy, then the node and its members; a `data` nested
// too deep for a block is copied the plain way (data/value_block.h).
DataValue MakeResultItem(const RegistryView::Entry& entry, const DataValue& data,
                         uint32_t handler_id);

// Appends `item` at the end of the sequence part of *result, turning a value
// that is not an array into an empty array first.
void AppendResultItem(DataValue* result, DataValue item);

// Room in *result for `items` more items, so that appending them allocates
// nothing for the list: a null result becomes the empty list it would be
// with the first item; a value of another kind is left to AppendResultItem.
// On a failure *result is as it was.
void ReserveResultItems(DataValue* result, std::size_t items);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_RESULT_ITEM_H_
