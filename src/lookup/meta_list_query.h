// The meta list query, over a read of the registry.

#ifndef TESSEL_SRC_LOOKUP_META_LIST_QUERY_H_
#define TESSEL_SRC_LOOKUP_META_LIST_QUERY_H_

#include <cstdint>
#include <string_view>

#include "module/registry_view.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// Replaces *result with the MetaList (flag 1) and/or ExMetaList (flag 2)
// names of the entries under `group` ("group.appKey" overrides `app_key`);
// null when nothing was collected. False only for a null result.
bool QueryMetaList(const RegistryView& registry, std::string_view group, std::string_view app_key,
                   uint32_t flags, DataValue* result);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_META_LIST_QUERY_H_
