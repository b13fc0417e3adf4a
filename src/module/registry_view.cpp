#include "module/registry_view.h"

#include <algorithm>
#include <vector>

#include "module/app_registry.h"

namespace tessel {

namespace {

AppKeyEntries EntriesOf(const AppKeySlot& slot) {
  return {*slot.group, slot.key(), slot.Entries(), slot.first_entry};
}

}  // namespace

RegistryView::RegistryView(const AppRegistry& registry) : registry_(registry) {
  registry_.lock_.lock();
}

RegistryView::~RegistryView() {
  registry_.lock_.unlock();
}

const HandlerTable& RegistryView::Handlers() const {
  return registry_.handlers_;
}

void RegistryView::ForEachAppKey(std::string_view group, std::string_view app_key,
                                 AppKeyVisitor visit) const {
  auto group_pos = registry_.groups_.find(group);
  if (group_pos == registry_.groups_.end()) return;
  const AppRegistry::AppKeys& keys = group_pos->second;
  if (!app_key.empty()) {
    auto key_pos = keys.find(app_key);
    if (key_pos != keys.end()) visit({group_pos->first, key_pos->first, key_pos->second});
    return;
  }
  for (const auto& [key, entries] : keys) visit({group_pos->first, key, entries});
}

void RegistryView::ForEachGroupHolding(std::string_view app_key, AppKeyVisitor visit) const {
  for (const auto& [group, keys] : registry_.groups_) {
    auto key_pos = keys.find(app_key);
    if (key_pos != keys.end()) visit({group, key_pos->first, key_pos->second});
  }
}

void RegistryView::ForEachAppKeyListingAny(std::span<const NameInParts> names,
                                           AppKeyVisitor visit) const {
  MetaIndex& index = registry_.index_;
  std::vector<AppKeySlot> slots;
  const std::vector<AppKeySlot>* only = nullptr;
  std::size_t lists = 0;
  for (const NameInParts& name : names) {
    const std::vector<AppKeySlot>* listing = index.AppKeysListing(name);
    if (listing == nullptr) continue;
    if (++lists == 1) {
      only = listing;
      continue;
    }
    if (lists == 2) slots.assign(only->begin(), only->end());
    slots.insert(slots.end(), listing->begin(), listing->end());
  }
  if (lists == 0) return;
  if (lists == 1) {
    // A listing already holds each app key once, in order.
    for (const AppKeySlot& slot : *only) visit(EntriesOf(slot));
    return;
  }
  // Several listings: one visit per app key, with its first listing entry.
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (const AppKeySlot& slot : slots) visit(EntriesOf(slot));
}

}  // namespace tessel
