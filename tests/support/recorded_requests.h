// What a request hands the host's callback and an app's handler, recorded
// for tests: pass RecordCallback or RecordHandler, then read the calls.

#ifndef TESSEL_TESTS_SUPPORT_RECORDED_REQUESTS_H_
#define TESSEL_TESTS_SUPPORT_RECORDED_REQUESTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessel/data_value.h"

namespace tessel::testing {

struct CallbackCall {
  int32_t served;
  uint32_t cookie;
  int32_t app_id;
  std::optional<std::string> path;  // nullopt: the module passed null
  std::optional<std::string> view;
  int32_t app_type;
  DataValue data;
};

struct HandlerCall {
  uint32_t cookie;
  DataValue data;
};

inline std::vector<CallbackCall>& CallbackCalls() {
  static std::vector<CallbackCall> calls;
  return calls;
}

inline std::vector<HandlerCall>& HandlerCalls() {
  static std::vector<HandlerCall> calls;
  return calls;
}

inline void RecordCallback(int32_t served, uint32_t cookie, int32_t app_id, const char* path,
                           const char* view, int32_t app_type, DataValue data) {
  auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
  CallbackCalls().push_back(
      {served, cookie, app_id, text(path), text(view), app_type, std::move(data)});
}

inline bool RecordHandler(uint32_t cookie, DataValue data) {
  HandlerCalls().push_back({cookie, std::move(data)});
  return true;
}

inline void ForgetRecordedCalls() {
  CallbackCalls().clear();
  HandlerCalls().clear();
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_RECORDED_REQUESTS_H_
