// One registered app, as the registry keeps it.

#ifndef TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_H_
#define TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tessel/tessel.h"

namespace tessel::internal {

// An entry is a plain value: copies share nothing.
struct AppEntry {
  std::vector<std::string> meta_list;     // names the searches match against
  std::vector<std::string> ex_meta_list;  // further names, read only by the meta list query
  int32_t id = 0;                         // reported as "AppID"
  std::string des;                        // "AppDes"
  std::string name;                       // "AppName"; the package path is made from it
  std::string view;                       // "AppView"
  int32_t disptype = 0;                   // "AppType"; 3: a code handler serves the app
  AppHandler handler = nullptr;           // "AppHanler", as its handler identifier

  friend bool operator==(const AppEntry&, const AppEntry&) = default;
};

// The app type whose requests go to the entry's code handler.
constexpr int32_t kCodeHandlerType = 3;

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_ENTRY_APP_ENTRY_H_
