// The registry's pool of bytes: blocks of every size stay apart and in
// place while later ones are handed out, and a roll back gives back exactly
// what came after its mark.

#include "module/store/text_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace tessel::internal {
namespace {

struct Handed {
  unsigned char* bytes;
  std::size_t size;
  unsigned char fill;
};

// Blocks of sizes 0 to past what shares a chunk, in no order (so larger
// than the first chunks as well as smaller), each filled with its own byte.
std::vector<Handed> HandOut(TextPool& pool, std::size_t first, std::size_t count) {
  std::vector<Handed> handed;
  for (std::size_t i = first; i < first + count; ++i) {
    const uint32_t mixed = static_cast<uint32_t>(i) * 2654435761u >> 8;
    const std::size_t size = mixed % 8 != 0 ? mixed % 8'000 : 9'000 + i;
    auto* bytes = static_cast<unsigned char*>(pool.Allocate(size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(uint32_t), 0u) << size;
    const auto fill = static_cast<unsigned char>(i);
    std::memset(bytes, fill, size);
    handed.push_back({bytes, size, fill});
  }
  return handed;
}

void ExpectIntact(const std::vector<Handed>& handed) {
  for (const Handed& h : handed) {
    for (std::size_t i = 0; i < h.size; ++i) ASSERT_EQ(h.bytes[i], h.fill) << h.size;
  }
}

TEST(TextPool, BlocksStayApartAndInPlace) {
  TextPool pool;
  const std::vector<Handed> handed = HandOut(pool, 0, 3'000);
  ExpectIntact(handed);
}

TEST(TextPool, RollBackGivesBackWhatCameAfterTheMark) {
  TextPool pool;
  const std::vector<Handed> kept = HandOut(pool, 0, 500);
  const TextPool::Mark mark = pool.Position();
  const std::vector<Handed> rolled_back = HandOut(pool, 500, 2'000);
  pool.RollBack(mark);
  EXPECT_EQ(pool.Position(), mark);
  ExpectIntact(kept);
  // What comes next is handed out as if the rolled-back blocks had never
  // been: from where the pool stood.
  const std::vector<Handed> again = HandOut(pool, 500, 500);
  EXPECT_EQ(again.front().bytes, rolled_back.front().bytes);
  ExpectIntact(kept);
  ExpectIntact(again);
}

}  // namespace
}  // namespace tessel::internal
