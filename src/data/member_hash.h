// A hash index over the members of a large table, beside its B+ tree: a
// lookup reads a word of hash and one member instead of a node on every
// level. The tree keeps the order; this index only finds.
//
// Open addressing with linear probing over a power-of-two number of
// positions, each 32 bits of the key's hash (0 for none; the top bit is
// always set in a taken one) and the member's address, in two arrays, so
// that a probe passes over taken positions reading hashes alone. The bits
// a position holds also tell where its key belongs, so an erase moves the
// positions after it back rather than leaving a mark, and a larger index is
// filled without reading a member. Under three quarters of the positions are
// taken, so every probe meets an empty one.

#ifndef TESSEL_SRC_DATA_MEMBER_HASH_H_
#define TESSEL_SRC_DATA_MEMBER_HASH_H_

#include <cstddef>
#include <cstdint>

#include "byte_string.h"
#include "tessel/data_value.h"

namespace tessel::internal {

class MemberHash {
 public:
  // The hash of the probe's key, the same for every probe of one key.
  static uint64_t HashOf(const KeyProbe& probe) noexcept;

  // An empty index with room for `members` members. Throws std::bad_alloc.
  static MemberHash* Make(uint32_t members);
  // An index with room for `members` members holding those of `from`.
  // Throws std::bad_alloc.
  static MemberHash* Grown(const MemberHash& from, uint32_t members);
  static void Free(MemberHash* index) noexcept;

  // Whether `more` members more fit.
  bool HasRoom(uint32_t more = 1) const noexcept {
    return (uint64_t{live_} + more) * 4 <= uint64_t{Positions()} * 3;
  }
  uint32_t size() const noexcept { return live_; }

  DataMember* Find(const KeyProbe& probe, uint64_t hash) const noexcept;
  // Asks for the lines where a key of `hash` goes, ahead of Insert.
  void Prefetch(uint64_t hash) const noexcept;
  // REQUIRES: HasRoom(), and no member under the same key.
  void Insert(DataMember* member, uint64_t hash) noexcept { Place(member, Stored(hash)); }
  // REQUIRES: `member` is in the index under `hash`.
  void Erase(const DataMember* member, uint64_t hash) noexcept;

 private:
  explicit MemberHash(uint32_t positions) noexcept : mask_(positions - 1) {}
  static uint32_t Stored(uint64_t hash) noexcept {
    return static_cast<uint32_t>(hash >> 32) | 0x8000'0000u;
  }
  static uint32_t PositionsFor(uint32_t members) noexcept;
  static std::size_t Bytes(uint32_t positions) noexcept {
    return sizeof(MemberHash) + (sizeof(uint32_t) + sizeof(DataMember*)) * std::size_t{positions};
  }
  void Place(DataMember* member, uint32_t stored) noexcept;
  uint32_t Positions() const noexcept { return mask_ + 1; }
  uint32_t* Hashes() noexcept { return reinterpret_cast<uint32_t*>(Members() + Positions()); }
  const uint32_t* Hashes() const noexcept {
    return reinterpret_cast<const uint32_t*>(Members() + Positions());
  }
  DataMember** Members() noexcept { return reinterpret_cast<DataMember**>(this + 1); }
  DataMember* const* Members() const noexcept {
    return reinterpret_cast<DataMember* const*>(this + 1);
  }

  uint32_t mask_;
  uint32_t live_ = 0;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_DATA_MEMBER_HASH_H_
