// The library's eight exports. Each hands over to the module's own code; none
// catches exceptions.

#include <string_view>

#include "lookup/app_search.h"
#include "lookup/dispatch.h"
#include "lookup/meta_list_query.h"
#include "module/module_state.h"
#include "module/registration_block.h"
#include "module/registry_view.h"
#include "tessel/tessel.h"

using tessel::DataValue;
using tessel::internal::ModuleState;

namespace {

// Null has to be caught here: constructing a string_view from a null pointer is undefined.
std::string_view TextOrEmpty(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

}  // namespace

extern "C" {

// The result says nothing of what the load found: it is true whenever the load returns.
TESSEL_API bool TESSEL_CALL xnTesselInit() {
  ModuleState::Instance().LoadMetaAppConfigOnce();
  return true;
}

TESSEL_API bool TESSEL_CALL xnAppRegister(const tessel::AppRegisterInfo* info) {
  return tessel::internal::RegisterApp(*info);
}

TESSEL_API bool TESSEL_CALL xnAppSearch(DataValue query, DataValue* result) {
  return tessel::internal::AppSearch(ModuleState::Instance().Registry(), query, result);
}

TESSEL_API bool TESSEL_CALL xnAppSearchByAction(const char* app_key, DataValue query,
                                                DataValue* result) {
  return tessel::internal::AppSearchByAction(ModuleState::Instance().Registry(),
                                             TextOrEmpty(app_key), query, result);
}

TESSEL_API int32_t TESSEL_CALL xnGetAppListCount(DataValue list) {
  return tessel::internal::GetAppListCount(list);
}

TESSEL_API bool TESSEL_CALL xnGetAppInfo(DataValue list, int32_t index, int32_t* id,
                                         std::string* des, std::string* name, std::string* view,
                                         int32_t* type) {
  return tessel::internal::GetAppInfo(list, index, id, des, name, view, type);
}

TESSEL_API bool TESSEL_CALL xnQueryAppMetaList(const char* group, const char* app_key,
                                               uint32_t flags, DataValue* result) {
  return tessel::internal::QueryMetaList(
      tessel::internal::RegistryView(ModuleState::Instance().Registry()), TextOrEmpty(group),
      TextOrEmpty(app_key), flags, result);
}

TESSEL_API bool TESSEL_CALL xnAppRequest(DataValue request, uint32_t cookie,
                                         tessel::AppRequestCallback callback) {
  ModuleState::Instance();
  if (callback == nullptr) return false;
  return tessel::internal::DispatchRequest(request, cookie, callback, tessel::internal::Handlers());
}

}  // extern "C"
