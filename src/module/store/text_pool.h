// Append-only storage for the registry's bytes: blocks handed out from
// chunks that never move, so that views of them stay valid for the pool's
// life, with no per-block allocation.

#ifndef TESSEL_SRC_MODULE_STORE_TEXT_POOL_H_
#define TESSEL_SRC_MODULE_STORE_TEXT_POOL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessel::internal {

class TextPool {
 public:
  // Where the pool stands; RollBack returns it there.
  struct Mark {
    std::size_t chunks = 0;
    std::size_t used = 0;  // of the last chunk
    std::size_t large = 0;

    friend bool operator==(const Mark&, const Mark&) = default;
  };

  TextPool() = default;
  TextPool(const TextPool&) = delete;
  TextPool& operator=(const TextPool&) = delete;

  // Room for `size` bytes, aligned for uint32_t. Throws
  // std::bad_alloc, changing nothing.
  void* Allocate(std::size_t size);

  Mark Position() const noexcept;
  // Gives back every block handed out since `mark` was taken.
  void RollBack(const Mark& mark) noexcept;

  // Bytes the pool holds on the heap, for the memory figures.
  std::size_t HeapBytes() const noexcept;

 private:
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
  };

  std::vector<Chunk> chunks_;
  std::size_t chunked_ = 0;  // the sizes of chunks_' chunks
  // Blocks too large to share a chunk, each on its own.
  std::vector<Chunk> large_;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_MODULE_STORE_TEXT_POOL_H_
