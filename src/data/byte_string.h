// The bytes of a string value or a member key, inside their sixteen bytes or
// in one heap block (layout in tessel/data_value.h).

#ifndef TESSEL_SRC_DATA_BYTE_STRING_H_
#define TESSEL_SRC_DATA_BYTE_STRING_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "port/port.h"
#include "tessel/data_value.h"
#include "value_block.h"

namespace tessel::internal {

class ByteString {
 public:
  // Where a heap string's value records its place in a value block.
  static constexpr std::size_t kBlockGrainsByte = 8;

  // Lays `text` out in `bytes`, which own nothing. On an allocation failure
  // `bytes` is unchanged and the exception propagates.
  static void Store(unsigned char* bytes, std::string_view text);
  // Lays the long `text` out at `at`, StoredBytes(text.size()) bytes that lie
  // `grains` grains into a value block (value_block.h), and points `bytes`
  // there.
  static void Place(unsigned char* bytes, std::string_view text, void* at,
                    uint32_t grains) noexcept;
  // Frees the heap block of a heap string, or releases its part of a value
  // block; `bytes` is then stale.
  static void Release(unsigned char* bytes) noexcept;
  // The same for a key: a key in a value block lives as long as its member's
  // node, so it releases nothing.
  static void ReleaseKey(unsigned char* bytes) noexcept;
  // The value block that a heap string's bytes lie in, or null for a block
  // of their own.
  static unsigned char* BlockOf(const unsigned char* bytes) noexcept {
    uint32_t grains;
    std::memcpy(&grains, bytes + kBlockGrainsByte, sizeof grains);
    if (grains == 0) return nullptr;
    unsigned char* block;
    std::memcpy(&block, bytes, sizeof block);
    return block - std::size_t{grains} * kBlockGrain;
  }
  // The bytes that hold a long string of `size` bytes: its size, its bytes
  // and a NUL, rounded up to whole grains.
  static constexpr std::size_t StoredBytes(std::size_t size) noexcept {
    return (sizeof(std::size_t) + size + 1 + kBlockGrain - 1) / kBlockGrain * kBlockGrain;
  }

  static void Store(DataKey& key, std::string_view text) { Store(key.bytes_, text); }
  static const unsigned char* Bytes(const DataKey& key) noexcept { return key.bytes_; }

  // A key of up to 14 bytes lies in its sixteen bytes zero-padded, its
  // length and tag behind: ordering the two halves as big-endian numbers
  // orders such keys. The second half, as such a number:
  // A longer key's bytes 8 to 13 and two 0xFF bytes, as such a number: it
  // orders the key against any inline key whose first eight bytes are the
  // same (an inline key has its length, at most 14, where the 0xFF is), and
  // against a longer key unless their first 14 bytes are the same.
  // Reads bytes 8 to 13 only: a key of 15 bytes ends at byte 14.
  static uint64_t LongTail(std::string_view text) noexcept {
    return BigEndian(LoadPadded(text.data() + 8, 6) | Placed(0xFF, kInlineLengthByte - 8) |
                     Placed(0xFF, kTagByte - 8));
  }
  // The second half, as such a number, for `text`, which must fit inline.
  static uint64_t Tail(std::string_view text) noexcept {
    uint64_t word = text.size() > 8 ? LoadPadded(text.data() + 8, text.size() - 8) : 0;
    return BigEndian(word | Placed(text.size(), kInlineLengthByte - 8) |
                     Placed(kTagInlineString, kTagByte - 8));
  }

  // The first eight bytes of `text` as a big-endian number, zeros after its
  // end: ordering two prefixes orders their texts, unless they are equal.
  static uint64_t Prefix(std::string_view text) noexcept {
    return BigEndian(LoadPadded(text.data(), text.size() < 8 ? text.size() : 8));
  }

 private:
  // The word whose bytes in memory are the `n` (at most 8) bytes at `p`,
  // zeros after them. Whole loads, even where they overlap, so that no
  // narrow store is read back wide.
  static uint64_t LoadPadded(const char* p, std::size_t n) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
      if (n == 8) return Load<uint64_t>(p);
      if (n >= 4) return Load<uint32_t>(p) | (Load<uint32_t>(p + n - 4) << (8 * (n - 4)));
      if (n >= 2) return Load<uint16_t>(p) | (Load<uint16_t>(p + n - 2) << (8 * (n - 2)));
      return n == 1 ? static_cast<unsigned char>(p[0]) : 0;
    } else {
      unsigned char bytes[8] = {};
      std::memcpy(bytes, p, n);
      return Load<uint64_t>(reinterpret_cast<const char*>(bytes));
    }
  }
  template <typename Word>
  static uint64_t Load(const char* p) noexcept {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  // `byte` at byte `at` of a word in memory order.
  static uint64_t Placed(std::size_t byte, std::size_t at) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
      return uint64_t{byte} << (8 * at);
    } else {
      return uint64_t{byte} << (8 * (7 - at));
    }
  }

  // The number whose bytes, most significant first, are those of `word` in
  // memory order.
  static uint64_t BigEndian(uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
      return port::ByteSwap64(word);
    } else {
      return word;
    }
  }
};

// A key to look up, in the form that compares fastest against the index.
struct KeyProbe {
  explicit KeyProbe(std::string_view text) noexcept
      : key(text),
        prefix(ByteString::Prefix(text)),
        fits(text.size() <= kMaxInlineBytes),
        tail(fits ? ByteString::Tail(text) : ByteString::LongTail(text)) {}

  std::string_view key;
  uint64_t prefix;
  bool fits;
  uint64_t tail;
};

// Below zero, zero or above zero as the slot's key sorts before the probe's,
// is equal to it, or sorts after it.
inline int CompareKey(const MemberSlot& slot, const KeyProbe& probe) noexcept {
  if (slot.prefix != probe.prefix) return slot.prefix < probe.prefix ? -1 : 1;
  if (slot.tail != probe.tail) return slot.tail < probe.tail ? -1 : 1;
  if (probe.fits) return 0;  // the same inline key
  return slot.member->first.view().compare(probe.key);
}

// Whether the slot's key sorts before the probe's; the prefixes mostly tell.
inline bool KeyBelow(const MemberSlot& slot, const KeyProbe& probe) noexcept {
  if (slot.prefix != probe.prefix) return slot.prefix < probe.prefix;
  return CompareKey(slot, probe) < 0;
}

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_BYTE_STRING_H_
