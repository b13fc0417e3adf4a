/*
 * Keeps the newest configuration text in one process-wide state under its mutex, wipes the text it
 * replaces, and counts the calls, null ones included.
 */
#include "nimbo/render_service.h"

#include <cwchar>
#include <utility>

#include "render/render_state.h"

namespace nimbo::internal {

RenderState& Render() {
  static RenderState state;
  return state;
}

void Wipe(std::wstring& text) {
  // The volatile pointer keeps the compiler from dropping these writes as dead stores just before
  // the text is cleared.
  volatile wchar_t* chars = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) chars[i] = L'\0';
  text.clear();
}

}  // namespace nimbo::internal

int SetServerAppConfig(const wchar_t* config) {
  std::wstring text(config == nullptr ? L"" : config);
  auto& state = nimbo::internal::Render();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.last_config) nimbo::internal::Wipe(*state.last_config);
  state.last_config = std::move(text);
  ++state.config_count;
  return 0;
}
