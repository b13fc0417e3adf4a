// The URL library's part of the control interface.

#include <utility>

#include "nimbo_control/control.h"
#include "url/url_state.h"

namespace nimbo::control {

void SetSigningProperties(std::vector<std::pair<std::string, std::string>> properties) {
  auto& state = internal::Url();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.signing = std::move(properties);
}

std::vector<OpenedUrl> OpenedUrls() {
  auto& state = internal::Url();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.opened;
}

void SetOpenUrlSink(OpenUrlSink sink) {
  auto& state = internal::Url();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The old sink goes with the argument, after the lock is released.
  std::swap(state.sink, sink);
}

void ResetUrl() {
  OpenUrlSink old_sink;  // destroyed after the lock is released
  auto& state = internal::Url();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.signing.clear();
  state.opened.clear();
  old_sink = std::move(state.sink);
  state.sink = nullptr;
}

}  // namespace nimbo::control
