// The render service's received configuration. The text may carry a proxy
// password: it is kept only here, never written out, and wiped when it goes.

#ifndef TESSEL_PLATFORM_RENDER_RENDER_STATE_H_
#define TESSEL_PLATFORM_RENDER_RENDER_STATE_H_

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace nimbo::internal {

struct RenderState {
  std::mutex mutex;
  std::optional<std::wstring> last_config;
  std::size_t config_count = 0;
};

RenderState& Render();

// Overwrites the text's characters before it is freed.
void Wipe(std::wstring& text);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_RENDER_RENDER_STATE_H_
