// The render service's part of the control interface.

#include "codec/utf.h"
#include "nimbo_control/control.h"
#include "render/render_state.h"

namespace nimbo::control {

// Nothing before the first configuration and after ResetRender. A configuration passed as null was
// stored as an empty text, so it comes back as an empty string.
std::optional<std::string> LastRenderConfig() {
  auto& state = internal::Render();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.last_config) return std::nullopt;
  return internal::WideToUtf8(*state.last_config);
}

std::size_t RenderConfigCount() {
  auto& state = internal::Render();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.config_count;
}

void ResetRender() {
  auto& state = internal::Render();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Must come before reset(), which would free the characters without overwriting them.
  if (state.last_config) internal::Wipe(*state.last_config);
  state.last_config.reset();
  state.config_count = 0;
}

}  // namespace nimbo::control
