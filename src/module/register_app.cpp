#include "module/register_app.h"

#include <utility>

#include "module/module_state.h"
#include "module/registration_block.h"

namespace tessel {

bool RegisterApp(const AppRegisterInfo& info) {
  // The handler is filed before the module state is obtained.
  BlockRegistration registration = PrepareBlockRegistration(info, Handlers());
  ModuleState& state = ModuleState::Instance();
  return state.Registry().Register(registration.group, registration.app_key,
                                   std::move(registration.entry));
}

}  // namespace tessel
