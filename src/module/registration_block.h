// A registration block (AppRegisterInfo): read into an entry, and filed as
// xnAppRegister files it.

#ifndef TESSEL_SRC_MODULE_REGISTRATION_BLOCK_H_
#define TESSEL_SRC_MODULE_REGISTRATION_BLOCK_H_

#include <cstddef>
#include <string_view>

#include "module/app_registry.h"
#include "module/entry/app_entry.h"
#include "module/handler_table.h"
#include "tessel/tessel.h"

namespace tessel::internal {

// The text of a fixed-size field: up to its first zero byte, or the whole
// field when it has none.
std::string_view FieldText(const char* field, size_t size);

// The entry that a block describes: app type 3, the block's description and
// handler, and the first actionCount action names (at most 64).
AppEntry EntryFromBlock(const AppRegisterInfo& info);

// A block's registration: its entry, with its handler filed in `handlers`
// (before the entry reaches any registry, as xnAppRegister does it), and
// where it goes. The views point into the block.
struct BlockRegistration {
  std::string_view group;
  std::string_view app_key;
  AppEntry entry;
};
BlockRegistration PrepareBlockRegistration(const AppRegisterInfo& info, HandlerTable& handlers);

// Files a block's app in `registry`, its handler in `handlers`: what
// xnAppRegister does once it has the module state.
bool RegisterBlock(const AppRegisterInfo& info, HandlerTable& handlers, AppRegistry& registry);

// xnAppRegister: builds the entry, files its handler, obtains the module
// state (making it, and so registering the built-in app first, on first
// use) and registers the entry under the block's group and app key. Always
// true.
bool RegisterApp(const AppRegisterInfo& info);

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_REGISTRATION_BLOCK_H_
