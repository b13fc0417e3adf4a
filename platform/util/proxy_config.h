// The client's proxy settings as the host set them: the two proxy services
// and the system proxy. Readers take a copy, so objects made from it keep
// what they were made with.

#ifndef TESSEL_PLATFORM_UTIL_PROXY_CONFIG_H_
#define TESSEL_PLATFORM_UTIL_PROXY_CONFIG_H_

#include <cstdint>
#include <optional>

#include "nimbo/zy_data.h"
#include "nimbo_control/control.h"

namespace nimbo::internal {

struct ProxyConfig {
  std::optional<std::uint8_t> type_service;  // nullopt: no proxy type service
  std::optional<control::ProxySettingService> setting_service;
  std::optional<control::SystemProxy> system;
};

ProxyConfig CurrentProxyConfig();
void SetProxyTypeService(std::optional<std::uint8_t> type);
void SetProxySettingService(std::optional<control::ProxySettingService> service);
void SetSystemProxy(std::optional<control::SystemProxy> proxy);
void ResetProxyConfig();

// Stores the settings that are present into data, under the settings keys.
// With with_credentials false, the user name and the password are left out.
void StoreProxySettings(IZyData& data, const control::ProxySettings& settings,
                        bool with_credentials);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_UTIL_PROXY_CONFIG_H_
