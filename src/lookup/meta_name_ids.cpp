/*
 * Turns names into registry ids once, in name order, and keeps a second list sorted by id for
 * binary search.
 */
#include "lookup/meta_name_ids.h"

#include <algorithm>

namespace tessel::internal {

MetaNameIds::MetaNameIds(const RegistryView& registry, const MetaNames& names) : names_(names) {
  ids_.reserve(names.size());
  for (const NameInParts& name : names) ids_.push_back(registry.NameId(name));
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    // Unlisted names share kNoName, which would break the one-position-per-id rule here.
    if (ids_[i] != RegistryView::kNoName)
      positions_.emplace_back(ids_[i], static_cast<uint32_t>(i));
  }
  // Names are distinct, so are their ids.
  std::sort(positions_.begin(), positions_.end());
}

uint32_t MetaNameIds::PositionOf(uint32_t id) const noexcept {
  auto it =
      std::lower_bound(positions_.begin(), positions_.end(), std::pair<uint32_t, uint32_t>(id, 0));
  return it != positions_.end() && it->first == id ? it->second : MetaNames::npos;
}

}  // namespace tessel::internal
