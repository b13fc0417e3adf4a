#include "lookup/result_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel::internal {

namespace {

// The first member of a contributing element, and where the element stands.
// `head` holds the key's first eight bytes, so that most comparisons of the
// sort read neither the key nor memory elsewhere.
struct Contribution {
  uint64_t head;
  std::string_view key;
  const DataValue* value;
  uint32_t element;
};

// The first eight bytes as a number that orders like the bytes (unsigned),
// zeros behind a shorter key.
uint64_t HeadOf(std::string_view key) {
  uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < key.size()) head |= static_cast<unsigned char>(key[i]);
  }
  return head;
}

// Keys of up to eight bytes are told apart by their heads and lengths alone.
int CompareKeys(const Contribution& a, const Contribution& b) {
  if (a.head != b.head) return a.head < b.head ? -1 : 1;
  if (a.key.size() <= 8 || b.key.size() <= 8) {
    return a.key.size() == b.key.size() ? 0 : (a.key.size() < b.key.size() ? -1 : 1);
  }
  return a.key.substr(8).compare(b.key.substr(8));
}

bool InKeyOrder(const Contribution& a, const Contribution& b) {
  int order = CompareKeys(a, b);
  return order != 0 ? order < 0 : a.element < b.element;
}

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
  // At most one an element: grown one by one, the vector would ask for
  // three times its size on its way.
  contributions.reserve(static_cast<std::size_t>(value.size()));
  uint32_t position = 0;
  for (const DataValue& element : value) {
    if (element.isArray() && element.keyCount() > 0) {
      auto first = element.membersBegin();
      std::string_view key = first->first;
      contributions.push_back({HeadOf(key), key, &first->second, position});
    }
    ++position;
  }
  if (contributions.empty()) return gathered;
  // The table is filled in key order, each key once, so that no insertion
  // lands before another whatever the elements' order; within a key the
  // elements keep theirs.
  std::sort(contributions.begin(), contributions.end(), InKeyOrder);
  std::size_t keys = 1;
  for (std::size_t i = 1; i < contributions.size(); ++i) {
    if (CompareKeys(contributions[i], contributions[i - 1]) != 0) ++keys;
  }
  gathered.ensureArray();
  gathered.reserveMembers(static_cast<uint32_t>(keys));
  DataValue* slot = nullptr;
  for (std::size_t i = 0; i < contributions.size(); ++i) {
    const Contribution& c = contributions[i];
    if (i == 0 || CompareKeys(c, contributions[i - 1]) != 0) slot = &gathered.member(c.key);
    Gather(*slot, *c.value);
  }
  return gathered;
}

}  // namespace tessel::internal
