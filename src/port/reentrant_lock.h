// The re-entrant lock of the module. On Windows this is a critical section;
// elsewhere it stands over std::recursive_mutex. The thread that holds it may
// take it again, and releases it once per acquisition.

#ifndef TESSEL_PORT_REENTRANT_LOCK_H_
#define TESSEL_PORT_REENTRANT_LOCK_H_

#include <mutex>

namespace tessel::port {

class ReentrantLock {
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

#if defined(_WIN32)
  void lock();
  void unlock();

 private:
  // A CRITICAL_SECTION, kept opaque so that <windows.h> stays out of the
  // module's headers; its size is checked where it is used.
  alignas(void*) unsigned char section_[6 * sizeof(void*)];
#else
  void lock() {
    mutex_.lock();
  }
  void unlock() {
    mutex_.unlock();
  }

 private:
  std::recursive_mutex mutex_;
#endif
};

// Holds a ReentrantLock for the life of a scope.
using ReentrantLockGuard = std::lock_guard<ReentrantLock>;

}  // namespace tessel::port

#endif  // TESSEL_PORT_REENTRANT_LOCK_H_
