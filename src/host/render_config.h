// The configuration that the module hands the client's render service once,
// when the registry is made: the proxy to reach the network through, and the
// folder to keep its data in.

#ifndef TESSEL_SRC_HOST_RENDER_CONFIG_H_
#define TESSEL_SRC_HOST_RENDER_CONFIG_H_

#include "nimbo/zy_guid.h"
#include "nimbo/zy_string.h"

namespace tessel::internal {

// Makes the storage folder, reads the proxy settings, and hands
// proxy="<description>" storage="<folder>" to SetServerAppConfig. The text
// carries the proxy password; it goes to the render service and nowhere else.
void BuildRenderServiceConfig();

// "GlobalSysMisc:NimboApp\", made when it does not exist, as a plain path.
CZyStringW MakeStorageFolder();

// "<type>, <address>, <port>, <user>, <password>, <domain>" from the client's
// proxy settings (or the system's, in mode 5); empty for no proxy.
CZyStringW MakeProxyDescription();

// Sets *service to the platform core's service with that identifier, or
// leaves it null. REQUIRES: *service is null.
void LookupHostService(const ZyGuid& service_id, void** service);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_HOST_RENDER_CONFIG_H_
