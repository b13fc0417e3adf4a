#include "module/store/name_table.h"

#include <algorithm>

namespace tessel {

uint32_t NameTable::Intern(std::string_view text, TextPool& pool) {
  const NameInParts name = NameInParts::Whole(text);
  auto found = ids_.find(name);
  if (found != ids_.end()) return *found;
  if (names_.size() == names_.capacity()) names_.reserve(2 * names_.size() + 16);
  char* bytes = static_cast<char*>(pool.Allocate(text.size()));
  std::copy(text.begin(), text.end(), bytes);
  const auto id = static_cast<uint32_t>(names_.size());
  names_.push_back({{bytes, text.size()}, name.hash});
  try {
    ids_.insert(id);
  } catch (...) {
    names_.pop_back();
    throw;
  }
  return id;
}

uint32_t NameTable::Find(const NameInParts& name) const noexcept {
  auto found = ids_.find(name);
  return found == ids_.end() ? kNone : *found;
}

void NameTable::RollBack(std::size_t count) noexcept {
  while (names_.size() > count) {
    ids_.erase(static_cast<uint32_t>(names_.size() - 1));
    names_.pop_back();
  }
}

std::size_t NameTable::HeapBytes() const noexcept {
  // A node of the set: the next pointer and the id.
  constexpr std::size_t kNode = sizeof(void*) + sizeof(uint64_t);
  return names_.capacity() * sizeof(Name) + ids_.bucket_count() * sizeof(void*) +
         ids_.size() * kNode;
}

}  // namespace tessel
