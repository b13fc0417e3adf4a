// Counts the calls of the program's allocation functions, and the bytes
// they are asked for, while a CountAllocations is alive on the thread;
// outside one, an allocation costs one predictable branch more than the
// plain allocator's.

#ifndef TESSEL_BENCH_LOOKUP_ALLOCATION_COUNT_H_
#define TESSEL_BENCH_LOOKUP_ALLOCATION_COUNT_H_

#include <cstdint>

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;

  // Allocations on this thread since the counting began.
  int64_t Count() const;
  // Bytes asked for by those allocations (what was freed meanwhile included).
  int64_t Bytes() const;

 private:
  int64_t start_;
  int64_t start_bytes_;
};

#endif  // TESSEL_BENCH_LOOKUP_ALLOCATION_COUNT_H_
