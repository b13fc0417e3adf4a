// The module's re-entrant lock as a Windows critical section.

#include "port/reentrant_lock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tessel::port {

namespace {

CRITICAL_SECTION* Section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

}  // namespace

// Six pointers is the room the header reserves, 48 bytes with 8-byte pointers; a larger or more
// strictly aligned section would not fit the member, so the build stops here instead of corrupting
// its neighbours.
static_assert(sizeof(CRITICAL_SECTION) <= 6 * sizeof(void*) &&
              alignof(CRITICAL_SECTION) <= alignof(void*));

ReentrantLock::ReentrantLock() {
  InitializeCriticalSection(Section(section_));
}
ReentrantLock::~ReentrantLock() {
  DeleteCriticalSection(Section(section_));
}

void ReentrantLock::lock() {
  EnterCriticalSection(Section(section_));
}
void ReentrantLock::unlock() {
  LeaveCriticalSection(Section(section_));
}

}  // namespace tessel::port
