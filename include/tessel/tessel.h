// Tessel: the app directory module of the messaging client.
//
// The module keeps the registry of the client's apps, each filed under a group
// name and an app key. It is filled once per process from the configuration
// file "platformmisc:NimboApp\MetaAppConfig.xml" (xnTesselInit) and at any
// time by code registration (xnAppRegister). Hosts search it with DataValue
// queries, read result lists, and hand result items back as requests.
//
// The library exports exactly the eight functions below, under these
// undecorated names. Everything else a host needs (DataValue) comes from
// data_value.h and the static library that goes with it.
//
// Threads: the exports may be called on any thread. The module creates no
// thread and logs nothing. Handlers and callbacks run synchronously on the
// calling thread with no module lock held, so they may call the exports again.
//
// Values: a DataValue parameter passed by value is the receiver's own copy.
// Result values passed by pointer stay the caller's; the module writes them
// only during the call. The searches append to *result, keeping what it
// held; xnQueryAppMetaList replaces it: reset a result used again
// (result.reset()).
//
// Exceptions: the exports catch nothing, and there are no error codes. What
// can leave an export is listed with it below ("Throws:"), from these:
//  * std::bad_alloc when memory runs out;
//  * std::length_error when a DataValue would pass its limits
//    (DataValue::kMaxElements, kMaxMembers), or, on 64-bit builds, when 2^32-1
//    distinct handlers have been registered;
//  * whatever a handler or callback throws, unchanged (xnAppRequest only);
//    the built-in browser app's handler throws std::length_error when the
//    address it would open passes the platform formatter's bound.
// After any of them the module stays usable and answers the next call as
// usual: the registry holds what it held before plus whole entries only,
// and a result value holds what it held before plus whole items only. A
// failure while the module state is first made (by the first export that
// needs it: every one but xnGetAppListCount and xnGetAppInfo) leaves no
// state, and the next call makes it afresh. A DataValue argument passed by
// value is copied by the caller, so that copy's failure happens before the
// export runs.

#ifndef TESSEL_INCLUDE_TESSEL_TESSEL_H_
#define TESSEL_INCLUDE_TESSEL_TESSEL_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessel/data_value.h"

#if defined(_WIN32)
#define TESSEL_CALL __cdecl
#if defined(TESSEL_BUILDING_MODULE)
#define TESSEL_API __declspec(dllexport)
#else
#define TESSEL_API __declspec(dllimport)
#endif
#else
#define TESSEL_CALL
#define TESSEL_API __attribute__((visibility("default")))
#endif

namespace tessel {

// An app's code handler: receives the request's cookie and its own copy of
// the request's "Data". Dispatch ignores the result.
//
// Result items name a handler by a 32-bit identifier ("AppHanler"): with
// 32-bit code addresses the handler's address, otherwise a non-zero number
// that the module gives each distinct handler when it is first registered.
// 0 stands for no handler.
using AppHandler = bool(TESSEL_CALL*)(uint32_t cookie, DataValue data);

// The host's receiver of a request that no code handler serves. `served` is
// 1 for a served request and 0 for a rejected one (then app_id and app_type are
// 0, the two texts null and data null). The texts are valid only during the
// call. `data` is the callback's own copy.
using AppRequestCallback = void(TESSEL_CALL*)(int32_t served, uint32_t cookie, int32_t app_id,
                                              const char* package_path, const char* view,
                                              int32_t app_type, DataValue data);

// The registration block of xnAppRegister. Every text ends with a zero byte
// inside its field or slot; a text that does not is read to the end of its
// field, never beyond. At most 64 action slots are read, whatever
// actionCount says.
//
// Layout, little-endian, no padding between fields:
//   offset  32-bit targets   64-bit targets
//   0       group[64]        group[64]
//   64      appKey[64]       appKey[64]
//   128     des[128]         des[128]
//   256     handler (4)      handler (8)
//   260     actions[64][16]  264: actions[64][16]
//   1284    actionCount (4)  1288: actionCount (4), then 4 bytes of tail padding
//   size    1288             1296
struct AppRegisterInfo {
  char group[64];
  char appKey[64];
  char des[128];
  AppHandler handler;  // null: the app has no code handler
  char actions[64][16];
  uint32_t actionCount;
};

static_assert(offsetof(AppRegisterInfo, appKey) == 64);
static_assert(offsetof(AppRegisterInfo, des) == 128);
static_assert(offsetof(AppRegisterInfo, handler) == 256);
static_assert(offsetof(AppRegisterInfo, actions) == 256 + sizeof(AppHandler));
static_assert(offsetof(AppRegisterInfo, actionCount) == 1280 + sizeof(AppHandler));
static_assert(sizeof(AppHandler) != 4 || sizeof(AppRegisterInfo) == 1288);
static_assert(sizeof(AppHandler) != 8 || sizeof(AppRegisterInfo) == 1296);

// Flags of xnQueryAppMetaList.
constexpr uint32_t kMetaListNames = 1;    // each entry's MetaList
constexpr uint32_t kExMetaListNames = 2;  // each entry's ExMetaList

}  // namespace tessel

extern "C" {

// Loads the configuration file once per process; later calls do nothing.
// Two threads calling it first at once load the file once. Always true: a
// missing, unreadable or malformed file loads nothing, and so does not
// retry. The platform's ConfigLoad (in <nimbo_control/control.h>) tells a
// host which it was.
// Throws: std::bad_alloc. Items filed before the failure stay registered; the
// load does not count as done, so the next call reads the file again and
// files only the items not yet filed.
TESSEL_API bool TESSEL_CALL xnTesselInit();

// Registers one app from `info` (which must be valid) under its group and app
// key, behind the entries already there, with app type 3. A non-null handler
// is filed so that requests can reach it. Always true.
// Throws: std::bad_alloc; std::length_error when no handler identifier is
// left. The app is then not registered (a handler already filed stays filed,
// which changes nothing that a host sees).
TESSEL_API bool TESSEL_CALL xnAppRegister(const tessel::AppRegisterInfo* info);

// Appends to *result one item per app that can take the data of the query's
// "Context" items or, when they find nothing, of the whole query. True when
// an item was appended; false for a null result or a query that is not an
// array (and then *result is untouched).
// Throws: std::bad_alloc; std::length_error when *result is full. *result
// keeps the items appended before the failure, each whole.
TESSEL_API bool TESSEL_CALL xnAppSearch(tessel::DataValue query, tessel::DataValue* result);

// Appends to *result one item per app whose actions include a member name of
// the query, in every group; `app_key` (null or empty: every app key) filters
// by exact app key. Every item's "Data" is the query itself.
// Throws: as xnAppSearch.
TESSEL_API bool TESSEL_CALL xnAppSearchByAction(const char* app_key, tessel::DataValue query,
                                                tessel::DataValue* result);

// -1 when `list` is not an array, else its number of elements. Never creates
// the module state. Throws nothing (but copying the list for the call may).
//
// These two take the list by value, as every export takes a DataValue: each
// call copies the whole list, so a loop asking them for every item is
// quadratic in the list's length. Read the items in place with
// tessel::ReadAppItemInfo (<tessel/app_item.h>, header-only), or walk them:
//   for (const tessel::DataValue& item : result) {
//     tessel::AppItemInfo info = tessel::ReadAppItemInfo(item);
//   }
TESSEL_API int32_t TESSEL_CALL xnGetAppListCount(tessel::DataValue list);

// Reads the description fields of element `index` of a result list. False,
// writing nothing, when `list` is not an array or `index` is out of range.
// The five pointers must be valid. Never creates the module state.
// Mind the order: `des` comes before `name`, both std::string*, so swapping
// them compiles:  xnGetAppInfo(result, i, &id, &des, &name, &view, &type).
// Throws: std::bad_alloc while copying a text; the outputs are then as they
// were.
TESSEL_API bool TESSEL_CALL xnGetAppInfo(tessel::DataValue list, int32_t index, int32_t* id,
                                         std::string* des, std::string* name, std::string* view,
                                         int32_t* type);

// Replaces *result with the meta names of the apps under `group` (or
// "group.appKey"), limited to `app_key` when it is not empty; null texts read
// as "". `flags` selects MetaList (1) and/or ExMetaList (2). *result becomes
// null when nothing is collected. False only for a null result.
// Throws: std::bad_alloc; std::length_error when the names pass the element
// limit. *result is then as it was.
TESSEL_API bool TESSEL_CALL xnQueryAppMetaList(const char* group, const char* app_key,
                                               uint32_t flags, tessel::DataValue* result);

// Carries out a request (a result item): an app of type 3 has its handler
// called with the cookie and the item's "Data"; any other app is handed to
// `callback` with its package path "platformmisc:NimboApp/<AppName>.app".
// A request without usable data ("Data" not a table with at least one keyed
// member) is rejected through the callback (served 0, nulls). So is one whose
// "AppName" could lead the package path out of the apps' folder: a name
// holding a NUL byte or a ':', a ".." segment between '/' or '\', or a
// leading '/' or '\'. False for a null callback or a rejected request, else
// true.
// Throws: std::bad_alloc (copying the data, making the package path), and
// whatever the handler or the callback throws (the built-in browser app's:
// std::length_error for an address past the formatter's bound). Nothing in the module changes
// by a request, so a failure leaves it as it was; what a handler did before
// it threw is its own.
TESSEL_API bool TESSEL_CALL xnAppRequest(tessel::DataValue request, uint32_t cookie,
                                         tessel::AppRequestCallback callback);

}  // extern "C"

namespace tessel {

// Types of the eight exports, for hosts that look them up by name.
using XnTesselInitFn = decltype(&xnTesselInit);
using XnAppRegisterFn = decltype(&xnAppRegister);
using XnAppSearchFn = decltype(&xnAppSearch);
using XnAppSearchByActionFn = decltype(&xnAppSearchByAction);
using XnGetAppListCountFn = decltype(&xnGetAppListCount);
using XnGetAppInfoFn = decltype(&xnGetAppInfo);
using XnQueryAppMetaListFn = decltype(&xnQueryAppMetaList);
using XnAppRequestFn = decltype(&xnAppRequest);

}  // namespace tessel

#endif  // TESSEL_INCLUDE_TESSEL_TESSEL_H_
