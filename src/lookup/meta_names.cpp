#include "lookup/meta_names.h"

#include <string_view>
#include <utility>

namespace tessel {

void MetaNames::Add(std::string name) {
  if (positions_.find(name) != positions_.end()) return;
  names_.push_back(std::move(name));
  try {
    positions_.emplace(names_.back(), static_cast<uint32_t>(names_.size() - 1));
  } catch (...) {
    names_.pop_back();
    throw;
  }
}

uint32_t MetaNames::PositionOf(std::string_view name) const {
  auto it = positions_.find(name);
  return it == positions_.end() ? npos : it->second;
}

namespace {

std::string Dotted(std::string_view head, std::string_view tail) {
  std::string name;
  name.reserve(head.size() + 1 + tail.size());
  name.append(head).append(".").append(tail);
  return name;
}

void AddFamily(MetaNames& names, std::string_view key, const DataValue& value) {
  if (value.isArray()) {
    for (const auto& [k2, v2] : value.members()) names.Add(Dotted(key, k2));
    for (const DataValue& element : value) {
      if (!element.isArray()) continue;
      for (const auto& [k3, v3] : element.members()) names.Add(Dotted(key, k3));
    }
  }
  names.Add(std::string(key));
}

}  // namespace

MetaNames CollectMetaNames(const DataValue& value) {
  MetaNames names;
  if (!value.isArray()) return names;
  if (value.keyCount() > 0) {
    for (const auto& [key, member] : value.members()) AddFamily(names, key, member);
    return names;
  }
  for (const DataValue& element : value) {
    if (!element.isArray() || element.keyCount() == 0) continue;
    auto first = element.membersBegin();
    AddFamily(names, first->first, first->second);
  }
  return names;
}

}  // namespace tessel
