#include "module/module_state.h"

#include <cstring>

#include "host/browser_app.h"
#include "host/render_config.h"
#include "module/config_loader.h"
#include "module/register_app.h"
#include "port/reentrant_lock.h"
#include "port/unload.h"

namespace tessel {

namespace {

// Guarded by g_module_lock.
ModuleState* g_state = nullptr;
bool g_created = false;

// Made at load in this order; at unload the module state goes first, then
// the module lock, then the handler table. No lock is taken then.
HandlerTable g_handlers;
port::ReentrantLock g_module_lock;
port::AtUnload g_tear_down(&ModuleState::Destroy);

void CopyText(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
}

void RegisterBrowserApp() {
  AppRegisterInfo info;
  std::memset(&info, 0, sizeof info);
  CopyText(info.group, sizeof info.group, kBrowserGroup);
  CopyText(info.appKey, sizeof info.appKey, kBrowserAppKey);
  info.handler = &OpenUrlHandler;
  info.actionCount = 1;
  CopyText(info.actions[0], sizeof info.actions[0], kBrowserAction);
  RegisterApp(info);
}

}  // namespace

HandlerTable& Handlers() {
  return g_handlers;
}

ModuleState& ModuleState::Instance() {
  port::ReentrantLockGuard hold(g_module_lock);
  if (!g_created) Create();
  return *g_state;
}

// REQUIRES: g_module_lock is held.
void ModuleState::Create() {
  g_created = true;
  try {
    g_state = new ModuleState();
    g_state->registry_ = std::make_unique<AppRegistry>(g_handlers);
    // The last step of making the registry: the render service gets its
    // configuration before the registry takes any app.
    BuildRenderServiceConfig();
    // Reaches Instance again on this thread; g_created is already set, so it
    // returns the state under construction.
    RegisterBrowserApp();
  } catch (...) {
    delete g_state;
    g_state = nullptr;
    g_created = false;
    throw;
  }
}

// Runs at unload, when no export may be running; takes no lock.
void ModuleState::Destroy() noexcept {
  delete g_state;
  g_state = nullptr;
}

void ModuleState::LoadMetaAppConfig(std::string_view path) {
  tessel::LoadMetaAppConfig(path, Registry(), config_items_filed_);
}

void ModuleState::LoadMetaAppConfigOnce() {
  if (Loaded()) return;
  std::lock_guard gate(load_gate_);
  if (Loaded()) return;
  LoadMetaAppConfig(kMetaAppConfigPath);
  loaded_.store(true, std::memory_order_release);
}

}  // namespace tessel
