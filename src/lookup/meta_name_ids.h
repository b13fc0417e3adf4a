// A search's meta names as the registry numbers them, looked up once per
// search, so that matching entries compares numbers.

#ifndef TESSEL_SRC_LOOKUP_META_NAME_IDS_H_
#define TESSEL_SRC_LOOKUP_META_NAME_IDS_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "lookup/meta_names.h"
#include "module/registry_view.h"

namespace tessel::internal {

class MetaNameIds {
 public:
  // REQUIRES: `names` outlives this; `registry` is the view the search
  // reads, so the ids hold for the whole search.
  MetaNameIds(const RegistryView& registry, const MetaNames& names);

  const MetaNames& names() const noexcept { return names_; }
  std::size_t size() const noexcept { return ids_.size(); }
  // The id of names()[i], or RegistryView::kNoName when no entry lists it.
  uint32_t operator[](std::size_t i) const noexcept { return ids_[i]; }

  // The position of the name whose id is `id`, or MetaNames::npos.
  uint32_t PositionOf(uint32_t id) const noexcept;

 private:
  const MetaNames& names_;
  std::vector<uint32_t> ids_;
  std::vector<std::pair<uint32_t, uint32_t>> positions_;  // (id, position), by id
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_LOOKUP_META_NAME_IDS_H_
