/*
 * Holds the host's proxy configuration behind one mutex and writes proxy settings into data
 * objects. Setters replace one part each, and readers get a whole copy taken under the lock, so a
 * later change does not reach them.
 */
#include "util/proxy_config.h"

#include <mutex>
#include <string>
#include <utility>

#include "codec/utf.h"
#include "nimbo/zy_proxy_service.h"

namespace nimbo::internal {
namespace {

struct Guarded {
  std::mutex mutex;
  ProxyConfig config;
};

Guarded& State() {
  static Guarded state;
  return state;
}

void PutText(IZyData& data, const char* key, const std::optional<std::string>& text) {
  // An absent text writes no key at all, so a value that data already has under it stays.
  if (text) data.PutStr(key, Utf8ToWide(*text).c_str());
}

}  // namespace

ProxyConfig CurrentProxyConfig() {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The copy is made before the lock guard is destroyed, so no setter can change the configuration
  // halfway through.
  return state.config;
}

void SetProxyTypeService(std::optional<std::uint8_t> type) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.config.type_service = type;
}

void SetProxySettingService(std::optional<control::ProxySettingService> service) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.config.setting_service = std::move(service);
}

void SetSystemProxy(std::optional<control::SystemProxy> proxy) {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.config.system = std::move(proxy);
}

void ResetProxyConfig() {
  Guarded& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // All three parts go under one lock, so a reader never sees a half-reset configuration.
  state.config.type_service.reset();
  state.config.setting_service.reset();
  state.config.system.reset();
}

void StoreProxySettings(IZyData& data, const control::ProxySettings& settings,
                        bool with_credentials) {
  PutText(data, ZY_PROXY_KEY_ADDR, settings.address);
  // The port is stored as a number, not a text, so it has to be read back with a word getter.
  if (settings.port) data.PutWord(ZY_PROXY_KEY_PORT, *settings.port);
  if (with_credentials) {
    PutText(data, ZY_PROXY_KEY_USERNAME, settings.user_name);
    PutText(data, ZY_PROXY_KEY_PASSWORD, settings.password);
  }
  PutText(data, ZY_PROXY_KEY_DOMAIN, settings.domain);
}

}  // namespace nimbo::internal
