// The re-entrant lock of the module. On Windows this is a critical section;
// elsewhere it stands over std::recursive_mutex. The thread that holds it may
// take it again, and releases it once per acquisition.

#ifndef TESSEL_PORT_REENTRANT_LOCK_H_
#define TESSEL_PORT_REENTRANT_LOCK_H_

#include <mutex>

namespace tessel::port {

class ReentrantLock {
 public:
  ReentrantLock() = default;
  ReentrantLock(const ReentrantLock&) = delete;
  ReentrantLock& operator=(const ReentrantLock&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a ReentrantLock for the life of a scope.
using ReentrantLockGuard = std::lock_guard<ReentrantLock>;

}  // namespace tessel::port

#endif  // TESSEL_PORT_REENTRANT_LOCK_H_
