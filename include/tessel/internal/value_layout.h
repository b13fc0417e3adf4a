// How a value lays out its sixteen bytes, and the index entries of a table:
// what the inline members of <tessel/data_value.h> read. Part of that header;
// include it, not this.

#ifndef TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_LAYOUT_H_
#define TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessel {

struct DataMember;

namespace internal {

// A value's sixteen bytes: the kind's tag in the last one; before it, the
// payload. A boolean, integer or number sits at the start; an inline string
// holds its bytes at the start and its length in byte 14; a heap string or
// an array keeps a pointer at the start (a heap string, in bytes 8 to 11,
// where its bytes lie in a block shared with other values: 0 for a block of
// their own; an array, in byte 8, the shape of what it points at, and in
// bytes 9 to 12 where a cell of one element or member lies in such a block). Moving a value copies
// the bytes. A key is laid out as a string value.
constexpr std::size_t kTagByte = 15;
constexpr std::size_t kInlineLengthByte = 14;
constexpr std::size_t kMaxInlineBytes = 14;
// Tags: the DataType numbers, and one more for an inline string.
constexpr unsigned char kTagNull = 0;
constexpr unsigned char kTagBoolean = 1;
constexpr unsigned char kTagInteger = 2;
constexpr unsigned char kTagNumber = 3;
constexpr unsigned char kTagHeapString = 4;
constexpr unsigned char kTagArray = 5;
constexpr unsigned char kTagInlineString = 6;

// The bytes of a string laid out as above. A heap string's block holds its
// size, then its bytes, then a NUL.
inline std::string_view StringBytes(const unsigned char* bytes) noexcept {
  if (bytes[kTagByte] == kTagInlineString) {
    return std::string_view(reinterpret_cast<const char*>(bytes), bytes[kInlineLengthByte]);
  }
  const char* block;
  std::memcpy(&block, bytes, sizeof block);
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  return std::string_view(block + sizeof size, size);
}

// An entry of a table's index: the member, then the first eight key bytes
// as a number and eight more bytes that tell the order of most keys sharing
// those (so that comparisons seldom read the member). The member comes
// first: a table of one member keeps only that pointer in front of it, and
// its iterators read it as a slot.
struct MemberSlot {
  DataMember* member;
  uint64_t prefix;
  uint64_t tail;
};

// A leaf of a table's index: `count` slots in key order, chained to the
// leaves before and after it.
struct MemberLeaf {
  MemberLeaf* previous;
  MemberLeaf* next;
  uint32_t count;
  uint32_t capacity;

  MemberSlot* Slots() noexcept { return reinterpret_cast<MemberSlot*>(this + 1); }
  const MemberSlot* Slots() const noexcept { return reinterpret_cast<const MemberSlot*>(this + 1); }
};

}  // namespace internal
}  // namespace tessel

#endif  // TESSEL_INCLUDE_TESSEL_INTERNAL_VALUE_LAYOUT_H_
