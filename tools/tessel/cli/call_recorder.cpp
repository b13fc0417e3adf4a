#include "cli/call_recorder.h"

#include <array>
#include <utility>

namespace tessel::cli {

namespace {

// tessel drives the module from one thread; handlers and the callback run
// on it, synchronously, inside xnAppRequest.
std::optional<CallbackCall>& LastCallback() {
  static std::optional<CallbackCall> call;
  return call;
}

std::optional<HandlerCall>& LastHandlerCall() {
  static std::optional<HandlerCall> call;
  return call;
}

template <std::size_t Index>
bool TESSEL_CALL Handler(uint32_t cookie, DataValue data) {
  LastHandlerCall() = HandlerCall{Index, cookie, std::move(data)};
  return true;
}

template <std::size_t... Index>
constexpr std::array<AppHandler, sizeof...(Index)> MakeHandlers(std::index_sequence<Index...>) {
  return {&Handler<Index>...};
}

constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<kMaxDemoHandlers>());

}  // namespace

AppHandler DemoHandler(std::size_t index) {
  return kHandlers.at(index);
}

void RecordingCallback(int32_t served, uint32_t cookie, int32_t app_id, const char* package_path,
                       const char* view, int32_t app_type, DataValue data) {
  CallbackCall call;
  call.served = served;
  call.cookie = cookie;
  call.app_id = app_id;
  if (package_path != nullptr) call.package_path = package_path;
  if (view != nullptr) call.view = view;
  call.app_type = app_type;
  call.data = std::move(data);
  LastCallback() = std::move(call);
}

std::optional<CallbackCall> TakeCallbackCall() {
  return std::exchange(LastCallback(), std::nullopt);
}

std::optional<HandlerCall> TakeHandlerCall() {
  return std::exchange(LastHandlerCall(), std::nullopt);
}

}  // namespace tessel::cli
