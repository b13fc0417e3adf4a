// The module's own app: opens a web address inside the messenger.

#ifndef TESSEL_SRC_HOST_BROWSER_APP_H_
#define TESSEL_SRC_HOST_BROWSER_APP_H_

#include <cstdint>

#include "tessel/data_value.h"
#include "tessel/tessel.h"

namespace tessel::internal {

// Where the browser app is filed and the one action it takes.
inline constexpr const char* kBrowserGroup = "Global";
inline constexpr const char* kBrowserAppKey = "NimboBrowser";
inline constexpr const char* kBrowserAction = "OpenUrl";

// The browser app's handler: wraps the address in data["OpenUrl"] (UTF-8)
// URL-encoded into the client's signed navigation template and opens the
// result inside the messenger. An empty address opens nothing. Always true;
// the cookie is not read.
bool TESSEL_CALL OpenUrlHandler(uint32_t cookie, DataValue data);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_HOST_BROWSER_APP_H_
