// The module's process-wide state and the objects that live from the loading
// of the library to its unloading.

#ifndef TESSEL_SRC_MODULE_MODULE_STATE_H_
#define TESSEL_SRC_MODULE_MODULE_STATE_H_

#include <atomic>
#include <memory>
#include <string_view>

#include "module/app_registry.h"
#include "module/handler_table.h"
#include "port/mutex.h"
#include "port/thread_annotations.h"

namespace tessel::internal {

// The path of the configuration file that xnTesselInit loads.
inline constexpr const char* kMetaAppConfigPath = "platformmisc:NimboApp\\MetaAppConfig.xml";

// The process's handler table, made when the library is loaded, before the
// module lock, and freed after it at unload.
HandlerTable& Handlers();

// One per process, made on first use; destroyed when the library is
// unloaded, before the module lock and the handler table.
class ModuleState {
 public:
  // The module state, made on first use under the module lock: the registry
  // (whose making hands the render service its configuration), then the
  // built-in browser app's registration, straight into that registry. Only
  // a whole state is handed out. When making it throws, nothing of it is
  // left, and the next call starts afresh.
  static ModuleState& Instance();

  // Destroys the state, if it was made: run at unload, when no export may be
  // running, before the module lock and the handler table go.
  static void Destroy() noexcept;

  ModuleState(const ModuleState&) = delete;
  ModuleState& operator=(const ModuleState&) = delete;

  AppRegistry& Registry() { return *registry_; }

  // xnTesselInit's work: loads the configuration file unless it was loaded
  // (or tried) before in this process. A second thread that arrives while
  // the first loads waits for it and then loads nothing.
  void LoadMetaAppConfigOnce();

  bool Loaded() const { return loaded_.load(std::memory_order_acquire); }

 private:
  ModuleState() = default;
  ~ModuleState() = default;

  static ModuleState* Create();

  // Files one entry for every item of the configuration file at `path`
  // that no earlier, interrupted call filed.
  void LoadMetaAppConfig(std::string_view path) TESSEL_REQUIRES(load_gate_);

  std::unique_ptr<AppRegistry> registry_;
  std::atomic<bool> loaded_{false};
  port::Mutex load_gate_;  // taken only by LoadMetaAppConfigOnce
  // Items of the configuration file filed so far; a load that ran out of
  // memory leaves them registered, and the retry goes on after them.
  size_t config_items_filed_ TESSEL_GUARDED_BY(load_gate_) = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_MODULE_STATE_H_
