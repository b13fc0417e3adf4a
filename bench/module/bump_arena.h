// The program's allocation functions, with a bump arena that a thread may
// switch on: while an ArenaScope lives on the thread, its allocations are
// carved from one preallocated region and freeing them does nothing. It
// measures what a piece of code costs without the allocator: the floor
// that the same code over malloc is compared with. Outside a scope an
// allocation is malloc's, with one predictable branch more.

#ifndef TESSEL_BENCH_MODULE_BUMP_ARENA_H_
#define TESSEL_BENCH_MODULE_BUMP_ARENA_H_

#include <cstddef>

class ArenaScope {
 public:
  // Everything carved by the previous scope is given back.
  ArenaScope();
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

  // Bytes carved in this scope.
  static std::size_t Used();
};

#endif  // TESSEL_BENCH_MODULE_BUMP_ARENA_H_
