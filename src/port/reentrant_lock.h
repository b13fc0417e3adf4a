// The re-entrant lock of the module. On Windows this is a critical section;
// elsewhere it stands over std::recursive_mutex. The thread that holds it may
// take it again, and releases it once per acquisition.

#ifndef TESSEL_SRC_PORT_REENTRANT_LOCK_H_
#define TESSEL_SRC_PORT_REENTRANT_LOCK_H_

#include <mutex>

#include "port/thread_annotations.h"

namespace tessel::port {

class TESSEL_CAPABILITY("mutex") ReentrantLock {
 public:
#if defined(_WIN32)
  // Initialises and deletes the critical section (reentrant_lock_windows.cpp).
  ReentrantLock();
  ~ReentrantLock();
#else
  ReentrantLock() = default;
#endif
  ReentrantLock(const ReentrantLock&) = delete;
  ReentrantLock& operator=(const ReentrantLock&) = delete;

  // Tells the analysis that the calling thread holds the lock, where an
  // object that holds it for its whole life (a scope the analysis cannot
  // follow) reads what it guards. Checks nothing at run time.
  void AssertHeld() const TESSEL_ASSERT_CAPABILITY(this) {}

#if defined(_WIN32)
  void lock() TESSEL_ACQUIRE();
  void unlock() TESSEL_RELEASE();

 private:
  // A CRITICAL_SECTION, kept opaque so that <windows.h> stays out of the
  // module's headers; its size is checked where it is used.
  alignas(void*) unsigned char section_[6 * sizeof(void*)];
#else
  void lock() TESSEL_ACQUIRE() {
    mutex_.lock();
  }
  void unlock() TESSEL_RELEASE() {
    mutex_.unlock();
  }

 private:
  std::recursive_mutex mutex_;
#endif
};

// Holds a ReentrantLock for the life of a scope.
class TESSEL_SCOPED_CAPABILITY ReentrantLockGuard {
 public:
  explicit ReentrantLockGuard(ReentrantLock& lock) TESSEL_ACQUIRE(lock) : lock_(lock) {
    lock_.lock();
  }
  ~ReentrantLockGuard() TESSEL_RELEASE() { lock_.unlock(); }
  ReentrantLockGuard(const ReentrantLockGuard&) = delete;
  ReentrantLockGuard& operator=(const ReentrantLockGuard&) = delete;

 private:
  ReentrantLock& lock_;
};

}  // namespace tessel::port

#endif  // TESSEL_SRC_PORT_REENTRANT_LOCK_H_
