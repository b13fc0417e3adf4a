/*
 * Reports the system proxy from a copy of the current proxy configuration. Both calls return 0 and
 * leave their outputs alone when there is nothing to report.
 */
#include "nimbo/zy_network.h"

#include "codec/utf.h"
#include "util/proxy_config.h"

namespace Util::Network {

int GetIEProxySetting(IZyData* data, std::uint8_t& type) {
  if (data == nullptr) return 0;
  const auto system = nimbo::internal::CurrentProxyConfig().system;
  if (!system) return 0;
  // User name and password are left out here; GetIEProxyUserName hands them out.
  nimbo::internal::StoreProxySettings(*data, system->settings, /*with_credentials=*/false);
  type = system->type;
  return 1;
}

int GetIEProxyUserName(CZyStringW& userName, CZyStringW& password) {
  const auto system = nimbo::internal::CurrentProxyConfig().system;
  // One of the two is enough for success; the missing one is then returned empty.
  if (!system || (!system->settings.user_name && !system->settings.password)) return 0;
  userName = nimbo::internal::Utf8ToWide(system->settings.user_name.value_or("")).c_str();
  password = nimbo::internal::Utf8ToWide(system->settings.password.value_or("")).c_str();
  return 1;
}

}  // namespace Util::Network
