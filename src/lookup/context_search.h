// The context search and its fallback, over a read of the registry. Each
// appends result items to *result (never clearing it) and returns true when
// it appended at least one. `result` must not be null; the exports check it.
// The query is only read, so the caller's query stays exactly as it was.

#ifndef TESSEL_SRC_LOOKUP_CONTEXT_SEARCH_H_
#define TESSEL_SRC_LOOKUP_CONTEXT_SEARCH_H_

#include <string_view>

#include "module/registry_view.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// The items of the query's "Context".
bool SearchByContext(const RegistryView& registry, const DataValue& query, DataValue* result);

// The apps of one group (of one app key when `app_key` is not empty) that
// take a meta name of `value`; each item's data is MakeResultData(value).
bool SearchGroup(const RegistryView& registry, const DataValue& value, DataValue* result,
                 std::string_view group, std::string_view app_key);

// The fallback: meta names of the whole query over every group and app key.
bool SearchAll(const RegistryView& registry, const DataValue& query, DataValue* result);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_CONTEXT_SEARCH_H_
