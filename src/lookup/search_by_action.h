// The search by action, over a read of the registry.

#ifndef TESSEL_SRC_LOOKUP_SEARCH_BY_ACTION_H_
#define TESSEL_SRC_LOOKUP_SEARCH_BY_ACTION_H_

#include <string_view>

#include "module/registry_view.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// Apps in every group (of one app key when `app_key` is not empty) whose
// MetaList holds a member name of the query; each item's data is the query.
// Appends to *result (never clearing it); true when it appended an item.
// `result` must not be null; the exports check it.
bool SearchByAction(const RegistryView& registry, const DataValue& query, DataValue* result,
                    std::string_view app_key);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_SEARCH_BY_ACTION_H_
