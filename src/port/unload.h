// Work that must run when the library is unloaded (dlclose, process exit, or
// process detach on Windows).

#ifndef TESSEL_PORT_UNLOAD_H_
#define TESSEL_PORT_UNLOAD_H_

namespace tessel::port {

// Schedules `fn` for the unloading of the library. Scheduled functions run in
// the reverse order of their scheduling, before the library's own static
// objects (created at load) are destroyed. `fn` must not throw.
void RunAtUnload(void (*fn)());

}  // namespace tessel::port

#endif  // TESSEL_PORT_UNLOAD_H_
