// The bytes of a string value or a member key, inside their sixteen bytes or
// in one heap block (layout in tessel/data_value.h).

#ifndef TESSEL_SRC_DATA_BYTE_STRING_H_
#define TESSEL_SRC_DATA_BYTE_STRING_H_

#include <cstdint>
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
    unsigned char head[8] = {};
    std::size_t n = text.size() < sizeof head ? text.size() : sizeof head;
    for (std::size_t i = 0; i < n; ++i) head[i] = static_cast<unsigned char>(text[i]);
    uint64_t prefix = 0;
    for (unsigned char byte : head) prefix = (prefix << 8) | byte;
    return prefix;
  }
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_BYTE_STRING_H_
