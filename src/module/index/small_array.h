// An array of trivially copyable values that holds its first one in place:
// the index keeps one per meta name, and most names are listed by one app
// key, so most arrays never touch the heap.

#ifndef TESSEL_SRC_MODULE_INDEX_SMALL_ARRAY_H_
#define TESSEL_SRC_MODULE_INDEX_SMALL_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace tessel::internal {

// Grows only by reserve (which may throw std::bad_alloc and then changes
// nothing); push_back stays within the room reserve made, so that
// appending cannot fail.
template <typename T>
class SmallArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  SmallArray() noexcept : heap_(nullptr) {}
  ~SmallArray() { Free(); }
  SmallArray(SmallArray&& other) noexcept
      : heap_(nullptr), size_(other.size_), capacity_(other.capacity_) {
    std::memcpy(static_cast<void*>(&heap_), static_cast<const void*>(&other.heap_),
                sizeof(Storage));
    other.size_ = 0;
    other.capacity_ = 1;
  }
  SmallArray& operator=(SmallArray&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(static_cast<void*>(&heap_), static_cast<const void*>(&other.heap_),
                  sizeof(Storage));
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.size_ = 0;
      other.capacity_ = 1;
    }
    return *this;
  }
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;

  T* data() noexcept { return capacity_ == 1 ? &one_ : heap_; }
  const T* data() const noexcept { return capacity_ == 1 ? &one_ : heap_; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T& operator[](std::size_t i) noexcept { return data()[i]; }
  const T& operator[](std::size_t i) const noexcept { return data()[i]; }
  T& back() noexcept { return data()[size_ - 1]; }
  const T& back() const noexcept { return data()[size_ - 1]; }

  void reserve(std::size_t room) {
    if (room <= capacity_) return;
    T* grown = static_cast<T*>(::operator new(room * sizeof(T)));
    std::memcpy(static_cast<void*>(grown), static_cast<const void*>(data()), size_ * sizeof(T));
    Free();
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(room);
  }
  // REQUIRES: size() < capacity().
  void push_back(const T& value) noexcept { data()[size_++] = value; }
  void pop_back() noexcept { --size_; }
  // Takes in the value written just past the end. REQUIRES: size() < capacity().
  void grow_by_one() noexcept { ++size_; }
  // Drops everything from `from` on. REQUIRES: `from` lies in [begin(), end()].
  void truncate(T* from) noexcept { size_ = static_cast<uint32_t>(from - data()); }
  void clear() noexcept { size_ = 0; }

  // Bytes held on the heap, for the memory figures.
  std::size_t HeapBytes() const noexcept { return capacity_ == 1 ? 0 : capacity_ * sizeof(T); }

 private:
  union Storage {
    T* heap;
    T one;
  };
  void Free() noexcept {
    if (capacity_ > 1) ::operator delete(heap_);
  }

  union {
    T* heap_;
    T one_;
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;  // 1: the value in place; more: on the heap
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_INDEX_SMALL_ARRAY_H_
