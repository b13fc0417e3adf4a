#include "support/failing_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace tessel::testing {
namespace {

struct ThreadArming {
  bool armed = false;
  bool fired = false;
  uint64_t fail_at = 0;
  uint64_t count = 0;
  uint64_t bytes = 0;
};

// Plain thread_local data with a constant initialiser: reaching it never
// allocates, so operator new may use it from the first allocation on.
thread_local ThreadArming t_arming;
// The block log: fixed arrays, so that logging never allocates.
struct BlockLog {
  bool on = false;
  std::size_t made = 0;
  std::size_t released = 0;
  const void* made_blocks[kBlockLogSize];
  const void* released_blocks[kBlockLogSize];
};
thread_local BlockLog t_block_log;
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_live_bytes{0};

// What the allocator really holds for a block of the plain form (the
// aligned forms are not counted: Windows' runtime cannot tell their size
// without their alignment).
int64_t UsableBytes(void* p, bool aligned) {
#if defined(_WIN32)
  return aligned ? 0 : static_cast<int64_t>(_msize(p));
#else
  return aligned ? 0 : static_cast<int64_t>(malloc_usable_size(p));
#endif
}

// True when this allocation is the one that has to fail.
bool ShouldFail(std::size_t size) {
  ThreadArming& a = t_arming;
  if (!a.armed) return false;
  ++a.count;
  a.bytes += size;
  if (a.count != a.fail_at) return false;
  a.fired = true;
  return true;
}

// `alignment` 0: a plain form, from malloc; otherwise an aligned form. The
// standard library pairs each form of new with the same form of delete, and a
// block may be allocated on one side of a DLL and freed on the other (the
// MinGW libstdc++ DLL allocates with its own operator new: malloc, and
// _aligned_malloc for the aligned forms), so each form uses the functions the
// library's own would.
void* Allocate(std::size_t size, std::size_t alignment) {
  if (ShouldFail(size)) return nullptr;
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment == 0) {
    p = std::malloc(size);
  } else {
#if defined(_WIN32)
    p = _aligned_malloc(size, alignment);
#else
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
#endif
  }
  if (p != nullptr) {
    BlockLog& log = t_block_log;
    if (log.on && log.made < kBlockLogSize) log.made_blocks[log.made++] = p;
    g_live.fetch_add(1, std::memory_order_relaxed);
    g_live_bytes.fetch_add(UsableBytes(p, alignment != 0), std::memory_order_relaxed);
  }
  return p;
}

void Release(void* p, bool aligned) noexcept {
  if (p == nullptr) return;
  BlockLog& log = t_block_log;
  if (log.on && log.released < kBlockLogSize) log.released_blocks[log.released++] = p;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  g_live_bytes.fetch_sub(UsableBytes(p, aligned), std::memory_order_relaxed);
#if defined(_WIN32)
  if (aligned) {
    _aligned_free(p);
    return;
  }
#else
  (void)aligned;
#endif
  std::free(p);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void ArmAllocationFailure(uint64_t k) {
  t_arming = ThreadArming{true, false, k, 0, 0};
}

bool DisarmAllocationFailure() {
  t_arming.armed = false;
  return t_arming.fired;
}

uint64_t AllocationsSinceArm() {
  return t_arming.count;
}

uint64_t BytesSinceArm() {
  return t_arming.bytes;
}

void StartBlockLog() {
  BlockLog& log = t_block_log;
  log.made = 0;
  log.released = 0;
  log.on = true;
}

void StopBlockLog() {
  t_block_log.on = false;
}

std::vector<const void*> BlocksMade() {
  const BlockLog& log = t_block_log;
  return std::vector<const void*>(log.made_blocks, log.made_blocks + log.made);
}

std::vector<const void*> BlocksReleased() {
  const BlockLog& log = t_block_log;
  return std::vector<const void*>(log.released_blocks, log.released_blocks + log.released);
}

int64_t LiveAllocations() {
  return g_live.load(std::memory_order_relaxed);
}

int64_t LiveBytes() {
  return g_live_bytes.load(std::memory_order_relaxed);
}

}  // namespace tessel::testing

// ---- The replaced allocation functions --------------------------------------
// Every form goes through Allocate/Release, so the module's allocations count
// whichever form its standard library picks.

using tessel::testing::AllocateOrThrow;

void* operator new(std::size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return tessel::testing::Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return tessel::testing::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return tessel::testing::Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return tessel::testing::Allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete[](void* p) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete(void* p, std::size_t) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete[](void* p, std::size_t) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete(void* p, std::align_val_t) noexcept {
  tessel::testing::Release(p, true);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  tessel::testing::Release(p, true);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  tessel::testing::Release(p, true);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  tessel::testing::Release(p, true);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  tessel::testing::Release(p, false);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  tessel::testing::Release(p, true);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  tessel::testing::Release(p, true);
}
