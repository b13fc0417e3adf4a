#include "lookup/dispatch.h"

#include <utility>

#include "lookup/item_fields.h"
#include "lookup/package_path.h"
#include "lookup/result_item.h"
#include "module/entry/app_entry.h"

namespace tessel::internal {

bool DispatchRequest(const DataValue& request, uint32_t cookie, AppRequestCallback callback,
                     const HandlerTable& handlers) {
  int32_t app_id = FieldInt(request, kKeyAppID);
  std::string name = FieldString(request, kKeyAppName);
  std::string view = FieldString(request, kKeyAppView);
  // A negative id wraps, so -1 is looked up as 4294967295.
  auto handler_id = static_cast<uint32_t>(FieldInt(request, kKeyAppHandler));
  int32_t app_type = FieldInt(request, kKeyAppType);
  std::string package_path = MakeAppPackagePath(name);

  const DataValue* data_field = request.find(kKeyData);
  DataValue data = data_field ? *data_field : DataValue();

  if (!data.isArray() || data.keyCount() < 1 || !IsSafeAppName(name)) {
    callback(0, cookie, 0, nullptr, nullptr, 0, DataValue());
    return false;
  }

  AppHandler handler = handlers.Lookup(handler_id);
  if (app_type == kCodeHandlerType) {
    // With no handler filed, nothing is called and the request still counts as carried out.
    if (handler != nullptr) handler(cookie, std::move(data));
    return true;
  }
  // Both strings are locals here, so their pointers must not be kept after this function returns.
  callback(1, cookie, app_id, package_path.c_str(), view.c_str(), app_type, std::move(data));
  return true;
}

int32_t GetAppListCount(const DataValue& list) {
  return list.isArray() ? list.size() : -1;
}

bool GetAppInfo(const DataValue& list, int32_t index, int32_t* id, std::string* des,
                std::string* name, std::string* view, int32_t* type) {
  if (!list.isArray()) return false;
  if (index < 0 || index >= list.size()) return false;
  // Read whole first, then handed over (which cannot fail).
  AppItemInfo info;
  if (!ReadAppItemInfo(list, index, info)) return false;
  *id = info.id;
  *name = std::move(info.name);
  *view = std::move(info.view);
  *des = std::move(info.des);
  *type = info.type;
  return true;
}

}  // namespace tessel::internal
