// The searches as plain walks over every group and app key, without the
// registry's index, with the plainest entry matching and with the meta names
// and the result data spelled out plainly: the reference that the searches
// must match item for item. Used by tests and benchmarks only, on small
// queries (each name is a string of its own).

#ifndef TESSEL_TESTS_SUPPORT_REFERENCE_WALK_H_
#define TESSEL_TESTS_SUPPORT_REFERENCE_WALK_H_

#include <cstdint>
#include <string_view>

#include "module/app_registry.h"
#include "module/handler_table.h"
#include "tessel/data_value.h"

namespace tessel::internal {

// SearchByContext over `groups`: each context item's group (and app key),
// by the walk SearchGroup makes.
bool WalkSearchByContext(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                         const DataValue& query, DataValue* result);

// SearchAll over `groups`.
bool WalkSearchAll(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                   const DataValue& query, DataValue* result);

// SearchByAction over `groups`.
bool WalkSearchByAction(const AppRegistry::Groups& groups, const HandlerTable& handlers,
                        const DataValue& query, DataValue* result, std::string_view app_key);

// QueryMetaList over `groups`.
DataValue WalkQueryMetaList(const AppRegistry::Groups& groups, std::string_view group,
                            std::string_view app_key, uint32_t flags);

}  // namespace tessel::internal

#endif  // TESSEL_TESTS_SUPPORT_REFERENCE_WALK_H_
