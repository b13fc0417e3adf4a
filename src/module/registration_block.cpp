#include "module/registration_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "module/module_state.h"

namespace tessel {

namespace {

constexpr uint32_t kActionSlots =
    sizeof(AppRegisterInfo::actions) / sizeof(AppRegisterInfo::actions[0]);

}  // namespace

std::string_view FieldText(const char* field, size_t size) {
  const void* zero = std::memchr(field, '\0', size);
  return std::string_view(
      field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size);
}

AppEntry EntryFromBlock(const AppRegisterInfo& info) {
  AppEntry entry;
  entry.disptype = kCodeHandlerType;
  entry.handler = info.handler;
  entry.des = FieldText(info.des, sizeof info.des);
  uint32_t count = std::min(info.actionCount, kActionSlots);
  entry.meta_list.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    entry.meta_list.emplace_back(FieldText(info.actions[i], sizeof info.actions[i]));
  return entry;
}

BlockRegistration PrepareBlockRegistration(const AppRegisterInfo& info, HandlerTable& handlers) {
  BlockRegistration registration{FieldText(info.group, sizeof info.group),
                                 FieldText(info.appKey, sizeof info.appKey), EntryFromBlock(info)};
  if (registration.entry.handler != nullptr) handlers.File(registration.entry.handler);
  return registration;
}

bool RegisterBlock(const AppRegisterInfo& info, HandlerTable& handlers, AppRegistry& registry) {
  BlockRegistration registration = PrepareBlockRegistration(info, handlers);
  return registry.Register(registration.group, registration.app_key, std::move(registration.entry));
}

bool RegisterApp(const AppRegisterInfo& info) {
  // The handler is filed before the module state is obtained.
  BlockRegistration registration = PrepareBlockRegistration(info, Handlers());
  ModuleState& state = ModuleState::Instance();
  return state.Registry().Register(registration.group, registration.app_key,
                                   std::move(registration.entry));
}

}  // namespace tessel
