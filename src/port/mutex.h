// Plain and reader-writer mutexes that the thread-safety analysis sees: the
// standard ones carry no annotations, so members they guard would go
// unchecked.

#ifndef TESSEL_SRC_PORT_MUTEX_H_
#define TESSEL_SRC_PORT_MUTEX_H_

#include <mutex>
#include <shared_mutex>

#include "port/thread_annotations.h"

namespace tessel::port {

class TESSEL_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() TESSEL_ACQUIRE() { mutex_.lock(); }
  void unlock() TESSEL_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a Mutex for the life of a scope.
class TESSEL_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) TESSEL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() TESSEL_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// On Windows a slim reader-writer lock (mutex_windows.cpp): the MinGW
// runtime's std::shared_mutex stands over a pthread emulation whose write
// lock can fail under contention.
class TESSEL_CAPABILITY("shared mutex") SharedMutex {
 public:
  SharedMutex() = default;
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

#if defined(_WIN32)
  void lock() TESSEL_ACQUIRE();
  void unlock() TESSEL_RELEASE();
  void lock_shared() TESSEL_ACQUIRE_SHARED();
  void unlock_shared() TESSEL_RELEASE_SHARED();

 private:
  // An SRWLOCK, kept opaque so that <windows.h> stays out of the headers:
  // one pointer, all zero when free.
  void* srw_ = nullptr;
#else
  void lock() TESSEL_ACQUIRE() {
    mutex_.lock();
  }
  void unlock() TESSEL_RELEASE() {
    mutex_.unlock();
  }
  void lock_shared() TESSEL_ACQUIRE_SHARED() {
    mutex_.lock_shared();
  }
  void unlock_shared() TESSEL_RELEASE_SHARED() {
    mutex_.unlock_shared();
  }

 private:
  std::shared_mutex mutex_;
#endif
};

// Holds a SharedMutex, exclusively, for the life of a scope.
class TESSEL_SCOPED_CAPABILITY WriterLock {
 public:
  explicit WriterLock(SharedMutex& mutex) TESSEL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~WriterLock() TESSEL_RELEASE() { mutex_.unlock(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  SharedMutex& mutex_;
};

// Holds a SharedMutex, shared, for the life of a scope.
class TESSEL_SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(SharedMutex& mutex) TESSEL_ACQUIRE_SHARED(mutex) : mutex_(mutex) {
    mutex_.lock_shared();
  }
  ~ReaderLock() TESSEL_RELEASE() { mutex_.unlock_shared(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

 private:
  SharedMutex& mutex_;
};

}  // namespace tessel::port

#endif  // TESSEL_SRC_PORT_MUTEX_H_
