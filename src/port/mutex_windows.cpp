// The reader-writer lock as a Windows slim reader-writer lock.

#include "port/mutex.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tessel::port {

namespace {

PSRWLOCK Srw(void** storage) {
  return reinterpret_cast<PSRWLOCK>(storage);
}

}  // namespace

static_assert(sizeof(SRWLOCK) == sizeof(void*) && alignof(SRWLOCK) <= alignof(void*));

void SharedMutex::lock() {
  AcquireSRWLockExclusive(Srw(&srw_));
}
void SharedMutex::unlock() {
  ReleaseSRWLockExclusive(Srw(&srw_));
}
void SharedMutex::lock_shared() {
  AcquireSRWLockShared(Srw(&srw_));
}
void SharedMutex::unlock_shared() {
  ReleaseSRWLockShared(Srw(&srw_));
}

}  // namespace tessel::port
