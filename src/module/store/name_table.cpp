/*
 * Maps names to dense ids by open addressing with linear probing: a slot holds an id, which leads
 * to the record of the name's bytes and hash. Growth keeps at least half the slots empty, so a
 * probe for an absent name ends, and RollBack keeps the remaining names reachable.
 */
#include "module/store/name_table.h"

#include <algorithm>

namespace tessel::internal {

uint32_t NameTable::Find(const NameInParts& name) const noexcept {
  // Without slots there is no valid mask, and Home would shift by the full 32 bits.
  if (slots_.empty()) return kNone;
  const uint32_t mixed = Mixed(name.hash);
  for (std::size_t at = Home(mixed);; at = (at + 1) & Mask()) {
    const uint32_t id = slots_[at];
    if (id == kNone) return kNone;
    // The hash rules out most mismatches cheaply; distinct names can share it, so the spelling
    // decides.
    if (names_[id].hash == mixed && name.Spells(Text(id))) return id;
  }
}

void NameTable::ReserveSlot() {
  // The first name makes 16 slots; the ninth needs 18 by this test and doubles them to 32.
  if (2 * (names_.size() + 1) <= slots_.size()) return;
  const int bits = std::max(bits_ + 1, 4);
  std::vector<uint32_t> slots(std::size_t{1} << bits, kNone);
  const std::size_t mask = slots.size() - 1;
  for (uint32_t id = 0; id < names_.size(); ++id) {
    std::size_t at = names_[id].hash >> (32 - bits);
    while (slots[at] != kNone) at = (at + 1) & mask;
    slots[at] = id;
  }
  // Swapped in only once complete, so a failed allocation leaves the old slots in use.
  slots_.swap(slots);
  bits_ = bits;
}

uint32_t NameTable::Intern(std::string_view text, TextPool& pool) {
  const NameInParts name = NameInParts::Whole(text);
  const uint32_t found = Find(name);
  if (found != kNone) return found;
  // Every allocation first; then nothing can fail.
  ReserveSlot();
  // Makes the push_back below unable to allocate, and so to throw.
  if (names_.size() == names_.capacity()) names_.reserve(names_.size() + names_.size() / 2 + 16);
  char* bytes = static_cast<char*>(pool.Allocate(text.size()));
  std::copy(text.begin(), text.end(), bytes);
  const auto id = static_cast<uint32_t>(names_.size());
  const uint32_t mixed = Mixed(name.hash);
  names_.push_back({bytes, static_cast<uint32_t>(text.size()), mixed});
  std::size_t at = Home(mixed);
  while (slots_[at] != kNone) at = (at + 1) & Mask();
  slots_[at] = id;
  return id;
}

std::size_t NameTable::SlotOf(uint32_t id) const noexcept {
  std::size_t at = Home(names_[id].hash);
  while (slots_[at] != id) at = (at + 1) & Mask();
  return at;
}

void NameTable::RollBack(std::size_t count) noexcept {
  while (names_.size() > count) {
    // Takes the last id out, moving back each later slot of its run that may
    // sit in the hole (linear probing's deletion), so that no lookup stops
    // short of its name.
    std::size_t hole = SlotOf(static_cast<uint32_t>(names_.size() - 1));
    // With the hole at 5, a name at 6 whose home is 6 stays; one at 7 whose home is 5 moves to 5,
    // and the hole becomes 7.
    for (std::size_t at = (hole + 1) & Mask(); slots_[at] != kNone; at = (at + 1) & Mask()) {
      const std::size_t home = Home(names_[slots_[at]].hash);
      // Stays unless its home lies cyclically outside (hole, at].
      const bool stays = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
      if (stays) continue;
      slots_[hole] = slots_[at];
      hole = at;
    }
    slots_[hole] = kNone;
    names_.pop_back();
  }
}

std::size_t NameTable::HeapBytes() const noexcept {
  return names_.capacity() * sizeof(Name) + slots_.capacity() * sizeof(uint32_t);
}

std::size_t NameTable::LongestProbe() const noexcept {
  std::size_t longest = 0;
  for (uint32_t id = 0; id < names_.size(); ++id) {
    const std::size_t home = Home(names_[id].hash);
    // The mask handles wrapping: of 16 slots, home 14 and slot 1 give 3 + 1 = 4 reads.
    longest = std::max(longest, ((SlotOf(id) - home) & Mask()) + 1);
  }
  return longest;
}

}  // namespace tessel::internal
