// The program's allocation functions count the heap bytes in use.

#ifndef TESSEL_BENCH_LOOKUP_COUNTING_ALLOCATOR_H_
#define TESSEL_BENCH_LOOKUP_COUNTING_ALLOCATOR_H_

long long LiveHeapBytes();

#endif  // TESSEL_BENCH_LOOKUP_COUNTING_ALLOCATOR_H_
