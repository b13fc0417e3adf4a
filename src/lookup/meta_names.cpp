#include "lookup/meta_names.h"

#include <algorithm>
#include <string_view>

namespace tessel {

namespace {

void AddName(MetaNames& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

std::string Dotted(std::string_view head, std::string_view tail) {
  std::string name;
  name.reserve(head.size() + 1 + tail.size());
  name.append(head).append(".").append(tail);
  return name;
}

void AddFamily(MetaNames& names, std::string_view key, const DataValue& value) {
  if (value.isArray()) {
    for (auto it = value.membersBegin(); it != value.membersEnd(); ++it)
      AddName(names, Dotted(key, it->first));
    for (const DataValue& element : value) {
      if (!element.isArray()) continue;
      for (auto it = element.membersBegin(); it != element.membersEnd(); ++it)
        AddName(names, Dotted(key, it->first));
    }
  }
  AddName(names, std::string(key));
}

}  // namespace

MetaNames CollectMetaNames(const DataValue& value) {
  MetaNames names;
  if (!value.isArray()) return names;
  if (value.keyCount() > 0) {
    for (auto it = value.membersBegin(); it != value.membersEnd(); ++it)
      AddFamily(names, it->first, it->second);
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
