// The module's re-entrant lock as a critical section: the holder may take it
// again, and another thread waits until every acquisition is released.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "port/reentrant_lock.h"

namespace tessel::port {
namespace {

TEST(CriticalSectionLock, TheHolderReentersAndOthersWaitForTheLastRelease) {
  ReentrantLock lock;
  lock.lock();
  lock.lock();  // the same thread again: no deadlock
  lock.lock();

  std::atomic<bool> acquired{false};
  std::thread other([&] {
    ReentrantLockGuard guard(lock);
    acquired = true;
  });
  lock.unlock();
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(acquired) << "taken while still held once";
  lock.unlock();
  other.join();
  EXPECT_TRUE(acquired);
}

TEST(CriticalSectionLock, KeepsCountsExactUnderContention) {
  ReentrantLock lock;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      ReentrantLockGuard outer(lock);
      ReentrantLockGuard inner(lock);
      counter = counter + 1;
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 60000);
}

}  // namespace
}  // namespace tessel::port
