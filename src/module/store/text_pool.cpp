#include "module/store/text_pool.h"

#include <algorithm>

namespace tessel::internal {

namespace {

// A new chunk is an eighth of what the pool holds, from the first size up to
// the last: a small registry holds little, a large one allocates rarely,
// and the unused part of the newest chunk stays about an eighth of the pool.
constexpr std::size_t kFirstChunk = 1024;
constexpr std::size_t kLastChunk = 64 * 1024;
constexpr std::size_t kGrowthShare = 8;
// A block past this share of the largest chunk gets one of its own, so that
// a chunk's unused tail stays a small part of it.
constexpr std::size_t kLargeBlock = kLastChunk / 8;
constexpr std::size_t kAlignment = 4;

std::size_t Aligned(std::size_t size) {
  return (size + kAlignment - 1) & ~(kAlignment - 1);
}

// Room for one more, in the growth steps a vector would take.
template <typename T>
void ReserveOneMore(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(2 * v.size() + 4);
}

}  // namespace

void* TextPool::Allocate(std::size_t size) {
  size = Aligned(std::max<std::size_t>(size, 1));
  if (size > kLargeBlock) {
    ReserveOneMore(large_);
    large_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size, size});
    return large_.back().bytes.get();
  }
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < size) {
    std::size_t chunk =
        std::max(std::clamp(chunked_ / kGrowthShare, kFirstChunk, kLastChunk), size);
    ReserveOneMore(chunks_);
    chunks_.push_back({std::make_unique_for_overwrite<std::byte[]>(chunk), chunk, 0});
    chunked_ += chunk;
  }
  Chunk& last = chunks_.back();
  std::byte* block = last.bytes.get() + last.used;
  last.used += size;
  return block;
}

TextPool::Mark TextPool::Position() const noexcept {
  return {chunks_.size(), chunks_.empty() ? 0 : chunks_.back().used, large_.size()};
}

void TextPool::RollBack(const Mark& mark) noexcept {
  for (std::size_t i = mark.chunks; i < chunks_.size(); ++i) chunked_ -= chunks_[i].size;
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(mark.chunks), chunks_.end());
  if (!chunks_.empty()) chunks_.back().used = mark.used;
  large_.erase(large_.begin() + static_cast<std::ptrdiff_t>(mark.large), large_.end());
}

std::size_t TextPool::HeapBytes() const noexcept {
  std::size_t bytes = (chunks_.capacity() + large_.capacity()) * sizeof(Chunk) + chunked_;
  for (const Chunk& chunk : large_) bytes += chunk.size;
  return bytes;
}

}  // namespace tessel::internal
