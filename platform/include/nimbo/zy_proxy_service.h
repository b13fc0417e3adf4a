// The client's two proxy services, found on the platform core by their
// service identifiers, and the keys of a proxy settings object.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_PROXY_SERVICE_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_PROXY_SERVICE_H_

#include <cstdint>

#include "nimbo/zy_data.h"
#include "nimbo/zy_unknown.h"

// Proxy types reported by the proxy type service (and by the system proxy).
inline constexpr std::uint8_t ZY_PROXY_TYPE_NONE = 0;
inline constexpr std::uint8_t ZY_PROXY_TYPE_SOCKS5 = 1;
inline constexpr std::uint8_t ZY_PROXY_TYPE_HTTP = 4;

// Proxy modes reported by the proxy settings service: 1 and 4 mean that the
// service's settings for that mode apply, 5 that the system's settings apply.
inline constexpr std::uint8_t ZY_PROXY_MODE_SOCKS5 = 1;
inline constexpr std::uint8_t ZY_PROXY_MODE_HTTP = 4;
inline constexpr std::uint8_t ZY_PROXY_MODE_SYSTEM = 5;

// Keys of a proxy settings object: four texts and the port, a 16-bit number.
inline constexpr const char* ZY_PROXY_KEY_ADDR = "strProxy_Addr";
inline constexpr const char* ZY_PROXY_KEY_PORT = "wProxy_Port";
inline constexpr const char* ZY_PROXY_KEY_USERNAME = "strProxy_UserName";
inline constexpr const char* ZY_PROXY_KEY_PASSWORD = "strProxy_Password";
inline constexpr const char* ZY_PROXY_KEY_DOMAIN = "strProxy_Domain";

// Service identifier of the proxy type service.
// {38535d86-a7fa-409a-af0d-b49bcfcc89f3}
inline constexpr ZyGuid SID_ZyProxyTypeService = {
    0x38535d86, 0xa7fa, 0x409a, {0xaf, 0x0d, 0xb4, 0x9b, 0xcf, 0xcc, 0x89, 0xf3}};

// Service identifier of the proxy settings service.
// {70284808-ef1d-4d77-a61b-a94fb79ad580}
inline constexpr ZyGuid SID_ZyProxySettingService = {
    0x70284808, 0xef1d, 0x4d77, {0xa6, 0x1b, 0xa9, 0x4f, 0xb7, 0x9a, 0xd5, 0x80}};

class IZyProxyTypeService : public IZyUnknown {
 public:
  // Sets *type to the client's proxy type. The two reserved arguments are
  // passed as null and not used.
  virtual ZyResult GetProxyType(std::uint8_t* type, void* reserved1, void* reserved2) = 0;

 protected:
  ~IZyProxyTypeService() = default;
};

class IZyProxySettingService : public IZyUnknown {
 public:
  // Sets *settings to a new settings object (belonging to the caller) with
  // the client's proxy settings for that mode; leaves it as it is, with
  // ZY_E_NOTFOUND, when the client has none for that mode.
  virtual ZyResult GetProxySetting(std::uint8_t mode, IZyDataRead** settings) = 0;
  // Sets *mode to the client's proxy mode.
  virtual ZyResult GetProxyMode(std::uint8_t* mode) = 0;

 protected:
  ~IZyProxySettingService() = default;
};

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_PROXY_SERVICE_H_
