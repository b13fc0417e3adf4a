// Registration of one app from a registration block (xnAppRegister).

#ifndef TESSEL_SRC_MODULE_REGISTER_APP_H_
#define TESSEL_SRC_MODULE_REGISTER_APP_H_

#include "tessel/tessel.h"

namespace tessel {

// Builds the entry, files its handler, obtains the module state (making it,
// and so registering the built-in app first, on first use) and registers the
// entry under the block's group and app key. Always true.
bool RegisterApp(const AppRegisterInfo& info);

}  // namespace tessel

#endif  // TESSEL_SRC_MODULE_REGISTER_APP_H_
