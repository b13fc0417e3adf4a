/*
 * Builds, searches and edits an index held in one allocation: the object, then the member
 * addresses, then the stored hashes. Grown fills a larger index and leaves the source for its
 * owner to free. Find, Place and Erase start at the low bits of the stored hash and step on
 * cyclically, relying on no gap between a key's home and its position.
 */
#include "member_hash.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "port/port.h"

namespace tessel::internal {

namespace {

// Spreads every bit of `word` over the whole (multiplies and shifts).
uint64_t Mix(uint64_t word) noexcept {
  word ^= word >> 32;
  word *= 0xD6E8FEB86659FD93u;
  word ^= word >> 32;
  word *= 0xD6E8FEB86659FD93u;
  return word ^ (word >> 32);
}

}  // namespace

// The address array starts right behind the object, so the object's size must keep it aligned.
static_assert(sizeof(MemberHash) % alignof(DataMember*) == 0);

uint64_t MemberHash::HashOf(const KeyProbe& probe) noexcept {
  // A key that fits in its value is told whole by its two words.
  if (probe.fits) return Mix(probe.prefix ^ Mix(probe.tail));
  // Stored takes its bits from the upper half, which std::hash need not fill well; Mix carries the
  // lower bits up.
  return Mix(std::hash<std::string_view>{}(probe.key));
}

uint32_t MemberHash::PositionsFor(uint32_t members) noexcept {
  // The limit matches HasRoom: 12 members fit 16 positions (48 < 48 fails), 13 take 32 (48 < 52).
  uint32_t positions = 16;
  while (uint64_t{positions} * 3 < uint64_t{members} * 4) positions *= 2;
  return positions;
}

MemberHash* MemberHash::Make(uint32_t members) {
  const uint32_t positions = PositionsFor(members);
  auto* index = new (::operator new(Bytes(positions))) MemberHash(positions);
  // Only the hashes are cleared, as an address is read only where its hash is nonzero.
  std::memset(index->Hashes(), 0, sizeof(uint32_t) * std::size_t{positions});
  return index;
}

MemberHash* MemberHash::Grown(const MemberHash& from, uint32_t members) {
  MemberHash* index = Make(members);
  const uint32_t* hashes = from.Hashes();
  DataMember* const* held = from.Members();
  for (uint32_t at = 0; at < from.Positions(); ++at) {
    if (hashes[at] != 0) index->Place(held[at], hashes[at]);
  }
  return index;
}

void MemberHash::Free(MemberHash* index) noexcept {
  if (index == nullptr) return;
  index->~MemberHash();
  ::operator delete(index);
}

DataMember* MemberHash::Find(const KeyProbe& probe, uint64_t hash) const noexcept {
  const uint32_t stored = Stored(hash);
  const uint32_t* hashes = Hashes();
  DataMember* const* members = Members();
  for (uint32_t at = stored & mask_;; at = (at + 1) & mask_) {
    if (hashes[at] == stored && members[at]->first.view() == probe.key) return members[at];
    if (hashes[at] == 0) return nullptr;
  }
}

void MemberHash::Prefetch(uint64_t hash) const noexcept {
  const uint32_t at = Stored(hash) & mask_;
  port::Prefetch(Hashes() + at);
  port::Prefetch(Members() + at);
}

void MemberHash::Place(DataMember* member, uint32_t stored) noexcept {
  uint32_t* hashes = Hashes();
  uint32_t at = stored & mask_;
  while (hashes[at] != 0) at = (at + 1) & mask_;
  hashes[at] = stored;
  Members()[at] = member;
  ++live_;
}

void MemberHash::Erase(const DataMember* member, uint64_t hash) noexcept {
  const uint32_t stored = Stored(hash);
  uint32_t* hashes = Hashes();
  DataMember** members = Members();
  uint32_t hole = stored & mask_;
  while (hashes[hole] != stored || members[hole] != member) hole = (hole + 1) & mask_;
  --live_;
  // Each later position of the run moves into the hole unless its key
  // belongs after the hole (cyclically, between the hole and itself).
  for (uint32_t at = (hole + 1) & mask_; hashes[at] != 0; at = (at + 1) & mask_) {
    const uint32_t home = hashes[at] & mask_;
    // With 16 positions, the hole at 14 and `at` 1, a home of 15 or 0 stays, since its probe
    // starts past the hole. A home of 14 moves, or Find would stop at the emptied position before
    // reaching it.
    const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
    if (stays) continue;
    hashes[hole] = hashes[at];
    members[hole] = members[at];
    hole = at;
  }
  hashes[hole] = 0;
}

}  // namespace tessel::internal
