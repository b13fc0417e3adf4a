// Filing the built-in browser app, the first app of every registry the
// module makes.

#ifndef TESSEL_SRC_MODULE_BROWSER_REGISTRATION_H_
#define TESSEL_SRC_MODULE_BROWSER_REGISTRATION_H_

#include "module/app_registry.h"
#include "module/handler_table.h"

namespace tessel::internal {

// Registers the browser app (Global / NimboBrowser, action OpenUrl, its
// handler filed in `handlers`) in `registry`, through the same block reading
// as xnAppRegister. The module state calls it on its new registry; tools
// that rebuild the module's registry call it first, as the state does.
void RegisterBrowserApp(AppRegistry& registry, HandlerTable& handlers);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_BROWSER_REGISTRATION_H_
