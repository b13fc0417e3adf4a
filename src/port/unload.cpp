#include "port/unload.h"

#include <cstdlib>
#include <new>

namespace tessel::port {

void RunAtUnload(void (*fn)()) {
  // Inside a shared object, atexit registers with the object's own handle, so
  // the function runs at dlclose as well as at process exit; static objects
  // made at load were registered earlier and are torn down after it.
  if (std::atexit(fn) != 0) throw std::bad_alloc();
}

}  // namespace tessel::port
