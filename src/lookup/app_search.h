// The two searches as the exports run them, whole: the argument checks, a
// read view of the registry, and for a context query the context search and
// then its fallback. The exports and `tessel explain` both call these.

#ifndef TESSEL_SRC_LOOKUP_APP_SEARCH_H_
#define TESSEL_SRC_LOOKUP_APP_SEARCH_H_

#include <string_view>

#include "module/app_registry.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// xnAppSearch: false for a null result or a query that is not an array;
// otherwise the context search, and when it appends nothing the fallback
// over the query exactly as the caller passed it. Appends to *result.
bool AppSearch(const AppRegistry& registry, const DataValue& query, DataValue* result);

// xnAppSearchByAction: false for a null result or a query that is not an
// array with at least one member; otherwise the search by action (in one
// app key's groups when `app_key` is not empty). Appends to *result.
bool AppSearchByAction(const AppRegistry& registry, std::string_view app_key,
                       const DataValue& query, DataValue* result);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_APP_SEARCH_H_
