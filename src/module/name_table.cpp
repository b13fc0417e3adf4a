#include "module/name_table.h"

#include <algorithm>

namespace tessel {

namespace {

uint32_t LowHalf(uint64_t hash) {
  return static_cast<uint32_t>(hash);
}

}  // namespace

std::size_t NameTable::SlotOf(const NameInParts& name) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  const uint32_t hash = LowHalf(name.hash);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const uint32_t id = slots_[at];
    if (id == kNone) return at;
    if (names_[id].hash == hash && name.size() == names_[id].size && name.Spells(Text(id))) {
      return at;
    }
  }
}

void NameTable::Rehash(std::size_t names) {
  std::size_t wanted = 16;
  while (wanted < 2 * names) wanted *= 2;
  if (wanted <= slots_.size()) return;
  std::vector<uint32_t> fresh(wanted, kNone);
  slots_.swap(fresh);
  for (uint32_t id = 0; id < names_.size(); ++id) Place(id);
}

void NameTable::Place(uint32_t id) noexcept {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = names_[id].hash & mask;
  while (slots_[at] != kNone) at = (at + 1) & mask;
  slots_[at] = id;
}

void NameTable::Remove(uint32_t id) noexcept {
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = names_[id].hash & mask;
  while (slots_[gap] != id) gap = (gap + 1) & mask;
  // Backward shift: each later name of the run that may sit in the gap
  // moves there, so that no search stops short at it.
  for (std::size_t at = (gap + 1) & mask; slots_[at] != kNone; at = (at + 1) & mask) {
    const std::size_t home = names_[slots_[at]].hash & mask;
    const bool between = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (between) continue;
    slots_[gap] = slots_[at];
    gap = at;
  }
  slots_[gap] = kNone;
}

uint32_t NameTable::Intern(std::string_view text, TextPool& pool) {
  const NameInParts name = NameInParts::Whole(text);
  if (!slots_.empty()) {
    const uint32_t id = slots_[SlotOf(name)];
    if (id != kNone) return id;
  }
  // Room first: past this point nothing fails.
  if (names_.size() == names_.capacity()) names_.reserve(2 * names_.size() + 16);
  Rehash(names_.size() + 1);
  char* bytes = static_cast<char*>(pool.Allocate(text.size()));
  std::copy(text.begin(), text.end(), bytes);
  const auto id = static_cast<uint32_t>(names_.size());
  names_.push_back({bytes, static_cast<uint32_t>(text.size()), LowHalf(name.hash)});
  slots_[SlotOf(name)] = id;
  return id;
}

uint32_t NameTable::Find(const NameInParts& name) const noexcept {
  if (slots_.empty()) return kNone;
  return slots_[SlotOf(name)];
}

void NameTable::RollBack(std::size_t count) noexcept {
  while (names_.size() > count) {
    Remove(static_cast<uint32_t>(names_.size() - 1));
    names_.pop_back();
  }
}

std::size_t NameTable::HeapBytes() const noexcept {
  return names_.capacity() * sizeof(Name) + slots_.capacity() * sizeof(uint32_t);
}

}  // namespace tessel
