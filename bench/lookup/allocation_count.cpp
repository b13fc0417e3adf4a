// Replaced in a file of their own, so that no caller inlines them.

#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
// Plain thread-local words: no destructor, so nothing runs at thread exit.
thread_local bool t_counting = false;
thread_local int64_t t_allocations = 0;
thread_local int64_t t_bytes = 0;
}  // namespace

CountAllocations::CountAllocations() : start_(t_allocations), start_bytes_(t_bytes) {
  t_counting = true;
}
CountAllocations::~CountAllocations() {
  t_counting = false;
}
int64_t CountAllocations::Count() const {
  return t_allocations - start_;
}
int64_t CountAllocations::Bytes() const {
  return t_bytes - start_bytes_;
}

void* operator new(std::size_t size) {
  if (t_counting) {
    ++t_allocations;
    t_bytes += static_cast<int64_t>(size);
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
