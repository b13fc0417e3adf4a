#include "lookup/result_data.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel {

namespace {

// The first member of a contributing element, and where the element stands.
struct Contribution {
  std::string_view key;
  const DataValue* value;
  uint32_t element;
};

// Folds the contributions of one key, in element order, into its member.
void Gather(DataValue& slot, const DataValue& value) {
  if (slot.isNull()) {
    slot = value;
    return;
  }
  if (!(slot.isArray() && slot.size() > 0)) {
    DataValue list;
    list.at(0) = std::move(slot);
    slot = std::move(list);
  }
  slot.append(value);
}

}  // namespace

DataValue MakeResultData(const DataValue& value) {
  if (value.isArray() && value.keyCount() > 0) return value;
  DataValue gathered;
  if (!value.isArray()) return gathered;
  std::vector<Contribution> contributions;
  uint32_t position = 0;
  for (const DataValue& element : value) {
    if (element.isArray() && element.keyCount() > 0) {
      auto first = element.membersBegin();
      contributions.push_back({first->first, &first->second, position});
    }
    ++position;
  }
  if (contributions.empty()) return gathered;
  // The table is filled in key order, each key once, so that no insertion
  // lands before another whatever the elements' order; within a key the
  // elements keep theirs.
  std::sort(contributions.begin(), contributions.end(),
            [](const Contribution& a, const Contribution& b) {
              int order = a.key.compare(b.key);
              return order != 0 ? order < 0 : a.element < b.element;
            });
  std::size_t keys = 1;
  for (std::size_t i = 1; i < contributions.size(); ++i) {
    if (contributions[i].key != contributions[i - 1].key) ++keys;
  }
  gathered.ensureArray();
  gathered.reserveMembers(static_cast<uint32_t>(keys));
  DataValue* slot = nullptr;
  for (std::size_t i = 0; i < contributions.size(); ++i) {
    const Contribution& c = contributions[i];
    if (i == 0 || c.key != contributions[i - 1].key) slot = &gathered.member(c.key);
    Gather(*slot, *c.value);
  }
  return gathered;
}

}  // namespace tessel
