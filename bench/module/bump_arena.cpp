// Replaced in a file of their own, so that no caller inlines them. The
// program exports them (ENABLE_EXPORTS), so the module it loads allocates
// here too.

#include "bump_arena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Enough for the largest search the benchmarks make (100,000 entries) many
// times over; the region is reserved once, and its pages are touched only as
// a scope reaches them.
constexpr std::size_t kArenaBytes = std::size_t{1} << 30;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

unsigned char* g_arena = nullptr;  // made by the first scope, never freed
// Plain thread-local words: no destructor, so nothing runs at thread exit.
thread_local bool t_in_arena = false;
thread_local std::size_t t_used = 0;

bool InArena(const void* p) {
  auto at = reinterpret_cast<uintptr_t>(p);
  auto first = reinterpret_cast<uintptr_t>(g_arena);
  return g_arena != nullptr && at >= first && at - first < kArenaBytes;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  if (t_in_arena) {
    std::size_t align = alignment > kAlignment ? alignment : kAlignment;
    std::size_t at = (t_used + align - 1) / align * align;
    if (at + size <= kArenaBytes) {
      t_used = at + size;
      return g_arena + at;
    }
  }
  if (alignment > kAlignment) {
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) noexcept {
  if (!InArena(p)) std::free(p);
}

}  // namespace

ArenaScope::ArenaScope() {
  if (g_arena == nullptr) {
    g_arena = static_cast<unsigned char*>(std::aligned_alloc(4096, kArenaBytes));
    if (g_arena == nullptr) throw std::bad_alloc();
  }
  t_used = 0;
  t_in_arena = true;
}

ArenaScope::~ArenaScope() {
  t_in_arena = false;
}

std::size_t ArenaScope::Used() {
  return t_used;
}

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
  return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
