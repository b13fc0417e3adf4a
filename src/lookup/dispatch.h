// App requests and the two result-list accessors.

#ifndef TESSEL_SRC_LOOKUP_DISPATCH_H_
#define TESSEL_SRC_LOOKUP_DISPATCH_H_

#include <cstdint>
#include <string>

#include "module/handler_table.h"
#include "tessel/data_value.h"
#include "tessel/tessel.h"

namespace tessel::internal {

// Carries out a request (a result item). A request of type 3 goes to the
// handler filed under its "AppHanler" (if any); any other to `callback` with
// the package path. A request whose "Data" is not an array value with keyed
// members, or whose "AppName" could lead the package path out of the apps'
// folder, is rejected through `callback`. Holds no lock while the handler or
// the callback runs. REQUIRES: `callback` is not null.
bool DispatchRequest(const DataValue& request, uint32_t cookie, AppRequestCallback callback,
                     const HandlerTable& handlers);

// -1 when `list` is not an array, else its number of elements.
int32_t GetAppListCount(const DataValue& list);

// Reads the description fields of element `index`; false, writing nothing,
// for a list that is not an array or an index out of range.
bool GetAppInfo(const DataValue& list, int32_t index, int32_t* id, std::string* des,
                std::string* name, std::string* view, int32_t* type);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_DISPATCH_H_
