// A process-wide replacement of operator new that counts allocations and can
// make one of them fail, for walking every allocation point of an operation.
//
// Arming is per thread: only allocations made on the thread that armed count
// towards the failure point, so a test's own helper threads never trip it.
//
// Link the object library `failing_allocator` into the test program and give
// it ENABLE_EXPORTS, so that a shared module's allocations come here too.

#ifndef TESSEL_TESTS_SUPPORT_FAILING_ALLOCATOR_H_
#define TESSEL_TESTS_SUPPORT_FAILING_ALLOCATOR_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tessel::testing {

// From now on, the `k`-th allocation on this thread (k >= 1) throws
// std::bad_alloc instead of allocating. Later allocations succeed again.
void ArmAllocationFailure(uint64_t k);
// Stops counting on this thread. True when the armed failure was thrown.
bool DisarmAllocationFailure();
// Allocations made on this thread since the last arming, and the bytes they
// asked for (freed ones included).
uint64_t AllocationsSinceArm();
uint64_t BytesSinceArm();
// Blocks handed out by operator new and not yet given back, process-wide.
int64_t LiveAllocations();
// The bytes those blocks hold as the C runtime counts them (rounding
// included), for the plain forms of new.
int64_t LiveBytes();

// Blocks handed out and given back on this thread, in order, from
// StartBlockLog on (at most kBlockLogSize of each; the log allocates
// nothing). StopBlockLog ends it.
inline constexpr std::size_t kBlockLogSize = 1 << 13;
void StartBlockLog();
void StopBlockLog();
std::vector<const void*> BlocksMade();
std::vector<const void*> BlocksReleased();

// What a walk over the allocation points of an operation saw.
struct WalkReport {
  // Allocation points tried: the number of allocations the operation makes.
  uint64_t points = 0;
  // Points whose failure did not come out of the operation as std::bad_alloc.
  std::vector<uint64_t> swallowed;
  // Failed runs after which, their state destroyed, the number of live blocks
  // differed from before the run: (point, difference).
  std::vector<std::pair<uint64_t, int64_t>> unbalanced;
};

// Runs `operation` under every single allocation failure it can meet: for
// k = 1, 2, ... a fresh `prepare()` state is made unarmed, `operation(state)`
// runs with its k-th allocation failing, and `check(state, threw)` runs
// unarmed. The walk ends with the first run that completes without reaching
// its failure point (checked too, with threw false). One unarmed run with its
// check comes first, so that caches the code fills on first use (kept for the
// life of the thread or process) do not count as blocks left behind.
template <class Prepare, class Operation, class Check>
WalkReport WalkAllocationFailures(Prepare prepare, Operation operation, Check check) {
  WalkReport report;
  {
    auto warm_up = prepare();
    operation(warm_up);
    check(warm_up, false);
  }
  for (uint64_t k = 1;; ++k) {
    int64_t live_before = LiveAllocations();
    bool fired = false;
    bool swallowed = false;
    {
      auto state = prepare();
      bool threw = false;
      ArmAllocationFailure(k);
      try {
        operation(state);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      fired = DisarmAllocationFailure();
      swallowed = fired && !threw;
      check(state, threw);
    }
    if (!fired) {
      report.points = k - 1;
      return report;
    }
    int64_t difference = LiveAllocations() - live_before;
    if (difference != 0) report.unbalanced.emplace_back(k, difference);
    if (swallowed) report.swallowed.push_back(k);
  }
}

}  // namespace tessel::testing

#endif  // TESSEL_TESTS_SUPPORT_FAILING_ALLOCATOR_H_
