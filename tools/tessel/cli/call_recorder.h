// What the module hands back to the client during a request: calls of the
// host's callback and of the demo handlers that tessel registers for code
// registrations. The module identifies a handler by its address alone, so
// every registration gets a handler function of its own.

#ifndef TESSEL_TOOLS_TESSEL_CLI_CALL_RECORDER_H_
#define TESSEL_TOOLS_TESSEL_CLI_CALL_RECORDER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tessel/tessel.h"

namespace tessel::cli {

struct CallbackCall {
  int32_t served = 0;
  uint32_t cookie = 0;
  int32_t app_id = 0;
  std::optional<std::string> package_path;  // nullopt: a null pointer
  std::optional<std::string> view;
  int32_t app_type = 0;
  DataValue data;
};

struct HandlerCall {
  std::size_t handler = 0;  // position of the registration in --register, from 0
  uint32_t cookie = 0;
  DataValue data;
};

inline constexpr std::size_t kMaxDemoHandlers = 256;

// The demo handler of registration `index` (below kMaxDemoHandlers). It
// records its call and returns true.
AppHandler DemoHandler(std::size_t index);

// The host's callback: records its call.
void RecordingCallback(int32_t served, uint32_t cookie, int32_t app_id, const char* package_path,
                       const char* view, int32_t app_type, DataValue data);

// The last call of each kind since the previous Take, and forgets it.
std::optional<CallbackCall> TakeCallbackCall();
std::optional<HandlerCall> TakeHandlerCall();

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_CLI_CALL_RECORDER_H_
