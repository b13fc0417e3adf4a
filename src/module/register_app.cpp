#include "module/register_app.h"

#include <utility>

#include "module/module_state.h"
#include "module/registration_block.h"

namespace tessel {

bool RegisterApp(const AppRegisterInfo& info) {
  AppEntry entry = EntryFromBlock(info);
  // The handler is filed before the module state is obtained.
  if (entry.handler != nullptr) Handlers().File(entry.handler);
  ModuleState& state = ModuleState::Instance();
  return state.Registry().Register(FieldText(info.group, sizeof info.group),
                                   FieldText(info.appKey, sizeof info.appKey), std::move(entry));
}

}  // namespace tessel
