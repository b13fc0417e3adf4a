// The system's proxy settings.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_NETWORK_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_NETWORK_H_

#include <cstdint>

#include "nimbo/export.h"
#include "nimbo/zy_data.h"
#include "nimbo/zy_string.h"

namespace Util::Network {

// When the system has a proxy: stores its address (ZY_PROXY_KEY_ADDR), port
// (ZY_PROXY_KEY_PORT) and domain (ZY_PROXY_KEY_DOMAIN), those of them that are
// set, into data, sets type to the system proxy's type and answers non-zero.
// Without a system proxy (or with null data) it changes nothing and answers 0.
// Credentials are not stored here: see GetIEProxyUserName.
ZYUTIL_API int GetIEProxySetting(IZyData* data, std::uint8_t& type);

// When the system proxy has credentials (a user name or a password is set):
// sets userName and password and answers non-zero; otherwise changes nothing
// and answers 0.
ZYUTIL_API int GetIEProxyUserName(CZyStringW& userName, CZyStringW& password);

}  // namespace Util::Network

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_ZY_NETWORK_H_
