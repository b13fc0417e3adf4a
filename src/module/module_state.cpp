#include "module/module_state.h"

#include <memory>

#include "host/render_config.h"
#include "module/browser_registration.h"
#include "module/config_loader.h"
#include "port/reentrant_lock.h"
#include "port/thread_annotations.h"
#include "port/unload.h"

namespace tessel::internal {

namespace {

// Made at load in this order; at unload the module state goes first, then
// the module lock, then the handler table. No lock is taken then.
HandlerTable g_handlers;
port::ReentrantLock g_module_lock;
// Set once the state is whole; never a state under construction.
ModuleState* g_state TESSEL_GUARDED_BY(g_module_lock) = nullptr;
port::AtUnload g_tear_down(&ModuleState::Destroy);

}  // namespace

HandlerTable& Handlers() {
  return g_handlers;
}

ModuleState& ModuleState::Instance() {
  port::ReentrantLockGuard hold(g_module_lock);
  if (g_state == nullptr) g_state = Create();
  return *g_state;
}

// Makes the whole state before anyone sees it: nothing here calls an export
// or Instance, and a throw leaves nothing behind.
ModuleState* ModuleState::Create() {
  auto* state = new ModuleState();
  try {
    state->registry_ = std::make_unique<AppRegistry>(g_handlers);
    // The last step of making the registry: the render service gets its
    // configuration before the registry takes any app.
    BuildRenderServiceConfig();
    RegisterBrowserApp(*state->registry_, g_handlers);
  } catch (...) {
    delete state;
    throw;
  }
  return state;
}

// Runs at unload, when no export may be running; takes no lock.
void ModuleState::Destroy() noexcept TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  delete g_state;
  g_state = nullptr;
}

void ModuleState::LoadMetaAppConfig(std::string_view path) {
  internal::LoadMetaAppConfig(path, Registry(), config_items_filed_);
}

void ModuleState::LoadMetaAppConfigOnce() {
  if (Loaded()) return;
  port::MutexLock gate(load_gate_);
  if (Loaded()) return;
  LoadMetaAppConfig(kMetaAppConfigPath);
  loaded_.store(true, std::memory_order_release);
}

}  // namespace tessel::internal
