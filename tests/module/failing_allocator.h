// Allocation failure on request, for the allocation-failure tests.

#ifndef TESSEL_TESTS_MODULE_FAILING_ALLOCATOR_H_
#define TESSEL_TESTS_MODULE_FAILING_ALLOCATOR_H_

// The next `n` allocations succeed and the one after throws std::bad_alloc;
// a negative `n` lets every allocation succeed.
void SetAllocationsLeft(long n);

#endif  // TESSEL_TESTS_MODULE_FAILING_ALLOCATOR_H_
