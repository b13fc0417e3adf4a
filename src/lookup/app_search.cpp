#include "lookup/app_search.h"

#include "lookup/context_search.h"
#include "lookup/entry_matching.h"
#include "lookup/search_by_action.h"
#include "module/registry_view.h"

namespace tessel::internal {

bool AppSearch(const AppRegistry& registry, const DataValue& query, DataValue* result) {
  if (result == nullptr || !query.isArray()) return false;
  RegistryView view(registry);
  // The context search only reads the query, so the fallback gets it exactly
  // as the caller passed it.
  NotifySearchBegins("context");
  if (SearchByContext(view, query, result)) return true;
  NotifySearchBegins("fallback");
  return SearchAll(view, query, result);
}

bool AppSearchByAction(const AppRegistry& registry, std::string_view app_key,
                       const DataValue& query, DataValue* result) {
  if (result == nullptr || !query.isArray() || query.keyCount() == 0) return false;
  NotifySearchBegins("action");
  return SearchByAction(RegistryView(registry), query, result, app_key);
}

}  // namespace tessel::internal
