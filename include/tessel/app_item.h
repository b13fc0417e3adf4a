// Reading a result item's description fields in place: what xnGetAppInfo
// reads, from a list the host holds, without a copy of the list.
//
// xnGetAppListCount and xnGetAppInfo take the list by value, as every export
// takes a DataValue: each call copies the whole list. A loop that asks them
// for every item therefore copies the list once an item and grows with the
// square of its length (200 items read from a list of 20,000 cost seconds).
// These functions read the items where they are:
//
//   for (const tessel::DataValue& item : result) {
//     const tessel::AppItemInfo info = tessel::ReadAppItemInfo(item);
//     std::printf("%d %s\n", info.id, info.name.c_str());
//   }
//
// Header-only: nothing here is exported by the module, and it needs only the
// value's own library (Tessel::data).

#ifndef TESSEL_INCLUDE_TESSEL_APP_ITEM_H_
#define TESSEL_INCLUDE_TESSEL_APP_ITEM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel {

// The member names of a result item (and of a request). "AppHanler" is
// spelled so.
inline constexpr const char* kKeyAppID = "AppID";
inline constexpr const char* kKeyAppView = "AppView";
inline constexpr const char* kKeyAppName = "AppName";
inline constexpr const char* kKeyAppDes = "AppDes";
inline constexpr const char* kKeyAppType = "AppType";
inline constexpr const char* kKeyAppHandler = "AppHanler";
inline constexpr const char* kKeyData = "Data";

// A field read as an integer (DataValue::asInt) or as text (asString); an
// absent member, or one with no such reading, is 0 or "".
inline int32_t ItemFieldInt(const DataValue& item, std::string_view key) {
  const DataValue* field = item.find(key);
  return field ? field->asInt() : 0;
}
inline std::string ItemFieldString(const DataValue& item, std::string_view key) {
  const DataValue* field = item.find(key);
  return field ? field->asString() : std::string();
}

// The fields xnGetAppInfo gives, with its readings.
struct AppItemInfo {
  int32_t id = 0;
  int32_t type = 0;
  std::string des;
  std::string name;
  std::string view;
};

inline AppItemInfo ReadAppItemInfo(const DataValue& item) {
  AppItemInfo info;
  info.id = ItemFieldInt(item, kKeyAppID);
  info.name = ItemFieldString(item, kKeyAppName);
  info.view = ItemFieldString(item, kKeyAppView);
  info.des = ItemFieldString(item, kKeyAppDes);
  info.type = ItemFieldInt(item, kKeyAppType);
  return info;
}

// Element `index` of `list`, read in place: false, with `info` unchanged,
// when `list` is not an array or has no such element (as xnGetAppInfo).
inline bool ReadAppItemInfo(const DataValue& list, int32_t index, AppItemInfo& info) {
  const DataValue* item = index >= 0 ? list.element(static_cast<uint32_t>(index)) : nullptr;
  if (item == nullptr) return false;
  info = ReadAppItemInfo(*item);
  return true;
}

}  // namespace tessel

#endif  // TESSEL_INCLUDE_TESSEL_APP_ITEM_H_
