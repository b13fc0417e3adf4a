#include "module/browser_registration.h"

#include <cstring>

#include "host/browser_app.h"
#include "module/registration_block.h"

namespace tessel::internal {

namespace {

// Copies at most size - 1 characters: the terminating zero of a longer text is the last byte, left
// from the caller's memset.
void CopyText(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
}

}  // namespace

void RegisterBrowserApp(AppRegistry& registry, HandlerTable& handlers) {
  AppRegisterInfo info;
  std::memset(&info, 0, sizeof info);
  CopyText(info.group, sizeof info.group, kBrowserGroup);
  CopyText(info.appKey, sizeof info.appKey, kBrowserAppKey);
  info.handler = &OpenUrlHandler;
  info.actionCount = 1;
  CopyText(info.actions[0], sizeof info.actions[0], kBrowserAction);
  RegisterBlock(info, handlers, registry);
}

}  // namespace tessel::internal
