#include "module/meta_index.h"

#include <algorithm>

namespace tessel {

void MetaIndex::Reserve(const AppEntry& entry) {
  for (const std::string& name : entry.MetaList) {
    auto it = listings_.find(std::string_view(name));
    if (it == listings_.end())
      it = listings_.emplace(IndexedName{name, HashName(name)}, Listing()).first;
    std::vector<AppKeySlot>& slots = it->second.slots;
    // A name listed twice by one entry needs one slot; room for one more of
    // each name is enough.
    if (slots.size() == slots.capacity()) slots.reserve(slots.size() + slots.size() / 2 + 4);
  }
}

void MetaIndex::Add(const AppKeySlot& slot, const AppEntry& entry) noexcept {
  for (const std::string& name : entry.MetaList) {
    Listing& listing = listings_.find(std::string_view(name))->second;
    std::vector<AppKeySlot>& slots = listing.slots;
    // The app key is already there when it was the last one added (the same
    // name twice in one entry, or entries registered one app key at a time).
    if (!slots.empty() && slots.back() == slot) continue;
    if (slots.size() == slots.capacity()) continue;  // cannot happen after Reserve
    // Stays sorted while app keys come in order; otherwise the lookup folds it in.
    bool in_order = listing.sorted == slots.size() && (slots.empty() || slots.back() < slot);
    slots.push_back(slot);
    if (in_order) listing.sorted = slots.size();
  }
}

const std::vector<AppKeySlot>* MetaIndex::AppKeysListing(const NameInParts& name) {
  auto it = listings_.find(name);
  if (it == listings_.end()) return nullptr;
  Listing& listing = it->second;
  std::vector<AppKeySlot>& slots = listing.slots;
  if (listing.sorted < slots.size()) {
    auto middle = slots.begin() + static_cast<std::ptrdiff_t>(listing.sorted);
    std::sort(middle, slots.end());
    std::inplace_merge(slots.begin(), middle, slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    listing.sorted = slots.size();
  }
  return &slots;
}

std::size_t MetaIndex::HeapBytes() const {
  // Node of an unordered map: the pair (the name's hash in it) and the next
  // pointer.
  constexpr std::size_t kNodeOverhead = sizeof(void*);
  std::size_t bytes = listings_.bucket_count() * sizeof(void*);
  for (const auto& [name, listing] : listings_) {
    bytes += sizeof(std::pair<const IndexedName, Listing>) + kNodeOverhead;
    if (name.text.capacity() > 15) bytes += name.text.capacity() + 1;
    bytes += listing.slots.capacity() * sizeof(AppKeySlot);
  }
  return bytes;
}

}  // namespace tessel
