#include <cstdint>

#include "host/render_config.h"
#include "host/zy_ref.h"
#include "nimbo/zy_bstr.h"
#include "nimbo/zy_data.h"
#include "nimbo/zy_network.h"
#include "nimbo/zy_proxy_service.h"

namespace tessel::internal {

namespace {

const wchar_t* ProxyTypeText(uint8_t type) {
  switch (type) {
    case ZY_PROXY_TYPE_SOCKS5:
      return L"SOCKS5";
    case ZY_PROXY_TYPE_HTTP:
      return L"HTTP";
    default:
      return L"";
  }
}

// The system's proxy settings as a settings object, with its credentials
// when the system has them; `type` becomes the system proxy's type. Leaves
// `settings` empty when the system has no proxy.
void ReadSystemProxy(uint8_t& type, ZyRef<IZyDataRead>& settings) {
  ZyRef<IZyData> data;
  Util::Data::CreateZyData(data.Out());
  if (!data) return;
  // A failure returns before `settings` is filled, which the caller sees as no proxy.
  if (!Util::Network::GetIEProxySetting(data.get(), type)) return;
  CZyStringW user_name;
  CZyStringW password;
  if (Util::Network::GetIEProxyUserName(user_name, password)) {
    data->PutStr(ZY_PROXY_KEY_PASSWORD, CZyBSTR(password));
    data->PutStr(ZY_PROXY_KEY_USERNAME, CZyBSTR(user_name));
  }
  // The query gives `settings` a reference of its own, so the object outlives `data`, which drops
  // its reference on return.
  data->QueryInterface(IID_IZyDataRead, settings.OutVoid());
}

}  // namespace

CZyStringW MakeProxyDescription() {
  CZyStringW description;
  uint8_t type = 0;

  ZyRef<IZyProxyTypeService> type_service;
  LookupHostService(SID_ZyProxyTypeService, type_service.OutVoid());
  if (type_service) type_service->GetProxyType(&type, nullptr, nullptr);

  ZyRef<IZyProxySettingService> setting_service;
  LookupHostService(SID_ZyProxySettingService, setting_service.OutVoid());
  // The type is tested before the mode is read, so a type of none gives an empty text even when
  // the mode points at the system's proxy.
  if (!setting_service || type == ZY_PROXY_TYPE_NONE) return description;

  uint8_t mode = 0;
  setting_service->GetProxyMode(&mode);
  ZyRef<IZyDataRead> settings;
  switch (mode) {
    case ZY_PROXY_MODE_SOCKS5:
    case ZY_PROXY_MODE_HTTP:
      setting_service->GetProxySetting(mode, settings.Out());
      break;
    case ZY_PROXY_MODE_SYSTEM:
      ReadSystemProxy(type, settings);
      break;
    default:
      break;
  }
  // Also reached with an unlisted mode, which fills nothing.
  if (!settings) return description;

  CZyStringW address;
  CZyStringW domain;
  CZyStringW password;
  CZyStringW user_name;
  Util::Data::GetZyDataStr(settings.get(), ZY_PROXY_KEY_ADDR, address);
  Util::Data::GetZyDataStr(settings.get(), ZY_PROXY_KEY_DOMAIN, domain);
  Util::Data::GetZyDataStr(settings.get(), ZY_PROXY_KEY_PASSWORD, password);
  Util::Data::GetZyDataStr(settings.get(), ZY_PROXY_KEY_USERNAME, user_name);
  uint16_t port = 0;
  settings->GetWord(ZY_PROXY_KEY_PORT, &port);

  // An empty field keeps its comma, so positions hold: an HTTP proxy on port 8080 without
  // credentials or domain gives "HTTP, <address>, 8080, , , ".
  description.Format(L"%s, %s, %u, %s, %s, %s", ProxyTypeText(type), address.GetString(),
                     static_cast<uint32_t>(port), user_name.GetString(), password.GetString(),
                     domain.GetString());
  return description;
}

}  // namespace tessel::internal
