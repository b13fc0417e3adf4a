#include "module/registry_view.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "module/app_registry.h"

namespace tessel {

namespace {

AppKeyEntries EntriesOf(const AppKeySlot& slot) {
  return {*slot.group, slot.Key(), slot.Entries(), slot.first_entry};
}

}  // namespace

// The lock is taken here and given back in the destructor, a span the
// analysis cannot follow; each read below asserts it instead.
RegistryView::RegistryView(const AppRegistry& registry) TESSEL_NO_THREAD_SAFETY_ANALYSIS
    : registry_(registry) {
  registry_.lock_.lock();
  if (registry_.bulk_depth_ != 0) {
    registry_.lock_.unlock();
    throw std::logic_error("RegistryView: the registry is taking registrations in bulk");
  }
  ++registry_.open_views_;
}

RegistryView::~RegistryView() TESSEL_NO_THREAD_SAFETY_ANALYSIS {
  --registry_.open_views_;
  registry_.lock_.unlock();
}

const HandlerTable& RegistryView::Handlers() const {
  return registry_.handlers_;
}

uint32_t RegistryView::NameId(const NameInParts& name) const {
  registry_.lock_.AssertHeld();
  return registry_.store_.Names().Find(name);
}

std::string_view RegistryView::NameText(uint32_t id) const {
  registry_.lock_.AssertHeld();
  return registry_.store_.Names().Text(id);
}

void RegistryView::ForEachAppKey(std::string_view group, std::string_view app_key,
                                 AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  auto group_pos = registry_.groups_.find(group);
  if (group_pos == registry_.groups_.end()) return;
  const AppRegistry::StoredAppKeys& keys = group_pos->second;
  if (!app_key.empty()) {
    auto key_pos = keys.find(app_key);
    if (key_pos != keys.end()) visit({group_pos->first, key_pos->first, key_pos->second});
    return;
  }
  for (const auto& [key, entries] : keys) visit({group_pos->first, key, entries});
}

void RegistryView::ForEachGroupHolding(std::string_view app_key, AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  for (const auto& [group, keys] : registry_.groups_) {
    auto key_pos = keys.find(app_key);
    if (key_pos != keys.end()) visit({group, key_pos->first, key_pos->second});
  }
}

void RegistryView::ForEachAppKeyListingAny(std::span<const NameInParts> names,
                                           AppKeyVisitor visit) const {
  registry_.lock_.AssertHeld();
  const MetaIndex& index = registry_.index_;
  std::vector<AppKeySlot> slots;
  MetaListing only;
  std::size_t lists = 0;
  for (const NameInParts& name : names) {
    MetaListing listing = index.AppKeysListing(name);
    if (listing.slots.empty()) continue;
    if (++lists == 1) {
      only = listing;
      continue;
    }
    if (lists == 2) slots.assign(only.slots.begin(), only.slots.end());
    slots.insert(slots.end(), listing.slots.begin(), listing.slots.end());
  }
  if (lists == 0) return;
  if (lists == 1) {
    // One listing: its runs in order, each app key once.
    for (const AppKeySlot& slot : only.Ordered(slots)) visit(EntriesOf(slot));
    return;
  }
  // Several listings: one visit per app key, with its first listing entry.
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (const AppKeySlot& slot : slots) visit(EntriesOf(slot));
}

std::size_t RegistryView::MostAppKeysListingOne(std::span<const NameInParts> names) const {
  registry_.lock_.AssertHeld();
  std::size_t most = 0;
  for (const NameInParts& name : names) {
    most = std::max(most, registry_.index_.AppKeysListing(name).slots.size());
  }
  return most;
}

}  // namespace tessel
