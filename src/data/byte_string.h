// The bytes of a string value or a member key, inside their sixteen bytes or
// in one heap block (layout in tessel/data_value.h).

#ifndef TESSEL_SRC_DATA_BYTE_STRING_H_
#define TESSEL_SRC_DATA_BYTE_STRING_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tessel/data_value.h"

namespace tessel::internal {

class ByteString {
 public:
  // Lays `text` out in `bytes`, which own nothing. On an allocation failure
  // `bytes` is unchanged and the exception propagates.
  static void Store(unsigned char* bytes, std::string_view text);
  // Frees the heap block of a heap string; `bytes` is then stale.
  static void Release(unsigned char* bytes) noexcept;

  static void Store(DataKey& key, std::string_view text) { Store(key.bytes_, text); }

  // The first eight bytes of `text` as a big-endian number, zeros after its
  // end: ordering two prefixes orders their texts, unless they are equal.
  static uint64_t Prefix(std::string_view text) noexcept {
    uint64_t head = 0;
    std::memcpy(&head, text.data(), text.size() < sizeof head ? text.size() : sizeof head);
    return BigEndian(head);
  }

 private:
  // The number whose bytes, most significant first, are those of `word` in
  // memory order.
  static uint64_t BigEndian(uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__) || defined(__clang__)
      return __builtin_bswap64(word);
#else
      uint64_t swapped = 0;
      for (int i = 0; i < 8; ++i, word >>= 8) swapped = (swapped << 8) | (word & 0xFF);
      return swapped;
#endif
    } else {
      return word;
    }
  }
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_BYTE_STRING_H_
